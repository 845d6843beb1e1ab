// Reading, writing and the conversions of the record file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error.h"
#include "records/record_file.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Turns the outcome into text, so one EXPECT_EQ checks both that `f` threw and what it said. Only
// platform::Error is caught; another exception type escapes and fails the test.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::Error& e) {
        return e.what();
    }
    return "<no error>";
}

// Binary mode keeps CR and LF as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream closes on return, so a load right after it sees the
// whole text.
void spit(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary);
    out << s;
}

// Gives each test a new folder of its own, so that counting the entries shows whether a save left
// something behind.
class RecordFileDisk : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/record_file_test.XXXXXX";
        // mkdtemp writes the chosen name over the X's, so `templ` has to be a writable array.
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override {
        std::error_code ec;
        // Removing entries needs write permission on the folder, so the owner's rights are put
        // back first. With `ec`, a failed cleanup is ignored instead of throwing out of TearDown.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

}  // namespace

TEST(RecordFileSplit, LineEndsNulAndEmptyText) {
    struct Case {
        std::string text;
        Lines lines;
    };
    // A line end closes a line and does not open another: "" gives no lines, "\n" gives one empty
    // line, and "12\r\n\r\n" gives "12" and one empty line. The text with a NUL passes its length,
    // as a plain literal would stop at the NUL.
    const std::vector<Case> cases = {
        {"", {}},
        {"oit\r\nTobrik\r\n12\r\n", {"oit", "Tobrik", "12"}},
        {"oit\nTobrik\n12\n", {"oit", "Tobrik", "12"}},
        {"oit\rTobrik\r12\r", {"oit", "Tobrik", "12"}},
        {"oit\r\nTobrik\r\n12", {"oit", "Tobrik", "12"}},           // no end on the last line
        {"a\n\rb", {"a", "", "b"}},                                   // LF CR is two ends
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\nb\r\n12\r\n\r\n", {"a", "b", "12", ""}},               // empty fourth line
        {std::string("\0abc", 4), {}},                               // the first NUL ends it
        {"\r\n", {""}},
        {"\n", {""}},
        {"x", {"x"}},
    };
    for (const auto& c : cases) {
        // PrintToString shows CR, LF and NUL as escapes, so a failing case can be told from the
        // others.
        EXPECT_EQ(records::splitLines(c.text), c.lines) << "text: " << ::testing::PrintToString(c.text);
    }
    // The NUL comes right after "b", which has no line end yet but still counts as a line; "c" and
    // "d" are dropped.
    const std::string withNul("a\r\nb\0c\r\nd\r\n", 11);
    EXPECT_EQ(records::splitLines(withNul), (Lines{"a", "b"}));
}

// The last line gets its CR LF too, and an empty list gives empty text rather than a lone line
// end.
TEST(RecordFileSplit, JoinPutsCrLfAfterEveryLine) {
    EXPECT_EQ(records::joinLines({}), "");
    EXPECT_EQ(records::joinLines({"oit", "Tobrik", "12"}), "oit\r\nTobrik\r\n12\r\n");
    EXPECT_EQ(records::joinLines({"a", "", "12", "", "extra"}), "a\r\n\r\n12\r\n\r\nextra\r\n");
}

TEST_F(RecordFileDisk, LoadReadsTheWholeFile) {
    const fs::path p = dir / "sound.oga";
    // LF, CR and CR LF each end a line here, and the second LF in "\r\n\n" makes the empty fourth
    // line. The blanks around "tail" are kept, and "junk" lies behind the NUL.
    spit(p, std::string("tt\nName\r12\r\n\n tail \r\0junk", 26));
    EXPECT_EQ(records::loadLines(p.string()), (Lines{"tt", "Name", "12", "", " tail "}));
    spit(p, "");
    EXPECT_EQ(records::loadLines(p.string()), Lines{});
}

TEST_F(RecordFileDisk, LoadFailsOnAMissingFileOrAFolder) {
    EXPECT_EQ(errorOf([&] { records::loadLines("data/sound.oga-missing"); }),
              "Cannot open file data/sound.oga-missing");
    const std::string folder = (dir / "afolder").string();
    fs::create_directory(folder);
    // Linux lets a folder be opened for reading and fails only at the read, so this is a different
    // case from the missing file.
    EXPECT_EQ(errorOf([&] { records::loadLines(folder); }), "Cannot open file " + folder);
}

TEST_F(RecordFileDisk, SaveCarriesEveryLineThroughWithCrLf) {
    const fs::path p = dir / "sound.oga";
    // Mixed line ends and two further lines, one of them empty.
    spit(p, "oit\nTobrik\r12\r\n\r\nfifth");
    Lines lines = records::loadLines(p.string());
    // The lines are "oit", "Tobrik", "12", "" and "fifth"; an ASSERT, as the steps below rely on
    // this list.
    ASSERT_EQ(lines.size(), 5u);
    records::putLine(lines, 1, "Nick");
    records::saveLines(p.string(), lines);
    // The mixed line ends all become CR LF, and "fifth", which had none, gains one.
    EXPECT_EQ(slurp(p), "oit\r\nNick\r\n12\r\n\r\nfifth\r\n");
    EXPECT_EQ(records::loadLines(p.string()), lines);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(RecordFileDisk, SaveDropsWhatFollowedANul) {
    const fs::path p = dir / "sound.oga";
    // Loading stops at the NUL after "12", so "hidden" is not in the list that is saved, and "12"
    // gets the line end it lacked.
    spit(p, std::string("oit\r\nTobrik\r\n12\0\r\nhidden\r\n", 25));
    records::saveLines(p.string(), records::loadLines(p.string()));
    EXPECT_EQ(slurp(p), "oit\r\nTobrik\r\n12\r\n");
}

TEST_F(RecordFileDisk, SaveKeepsTheFilePermissions) {
    const fs::path p = dir / "sound.oga";
    spit(p, "a\r\n");
    ::chmod(p.c_str(), 0640);
    records::saveLines(p.string(), {"b"});
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permission bits. A save that
    // puts a new file in place has to carry the mode over, or the new file would get the default
    // one.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(RecordFileDisk, FailedSaveLeavesTheOldFileAndNoTemporary) {
    const fs::path data = dir / "data";
    fs::create_directory(data);
    const fs::path p = data / "sound.oga";
    const std::string old = "oit\r\nTobrik\r\n12\r\n";
    spit(p, old);

    // A folder where the file should be: nothing can be renamed over it.
    const fs::path asFolder = data / "folder.oga";
    fs::create_directory(asFolder);
    // With a file inside, the check below can also tell that the folder's contents survived.
    spit(asFolder / "inside", "kept");
    EXPECT_EQ(errorOf([&] { records::saveLines(asFolder.string(), {"a"}); }),
              "Cannot create file " + asFolder.string());
    EXPECT_TRUE(fs::is_directory(asFolder));
    EXPECT_EQ(slurp(asFolder / "inside"), "kept");

    // A parent that is a regular file: not even a temporary can be made.
    const fs::path underFile = p / "sound.oga";
    // The error names the path the caller gave, not that of a temporary.
    EXPECT_EQ(errorOf([&] { records::saveLines(underFile.string(), {"a"}); }),
              "Cannot create file " + underFile.string());
    EXPECT_EQ(slurp(p), old);

    int entries = 0;
    // Counts entries of any kind but does not go into subfolders, so "inside" is not among them.
    // The cast to void keeps the compiler from warning that `e` is unused.
    for (const auto& e : fs::directory_iterator(data)) entries += 1, (void)e;
    EXPECT_EQ(entries, 2);   // sound.oga and folder.oga, no temporary left
}

TEST(RecordFileLines, IndexOutOfBounds) {
    Lines lines = {"oit", "Tobrik"};
    EXPECT_EQ(records::lineAt(lines, 1), "Tobrik");
    // Two lines have indexes 0 and 1, so 2 is the first one refused. putLine has the same bound:
    // it replaces a line and does not append.
    EXPECT_EQ(errorOf([&] { records::lineAt(lines, 2); }), "List index out of bounds (2)");
    EXPECT_EQ(errorOf([&] { records::lineAt({}, 0); }), "List index out of bounds (0)");
    EXPECT_EQ(errorOf([&] { records::lineAt(lines, -1); }), "List index out of bounds (-1)");
    EXPECT_EQ(errorOf([&] { records::putLine(lines, 2, "x"); }), "List index out of bounds (2)");
    records::putLine(lines, 0, "t");
    EXPECT_EQ(lines, (Lines{"t", "Tobrik"}));
}

TEST(RecordFileLines, StrToInt) {
    struct Ok {
        std::string text;
        std::int32_t value;
    };
    // Leading blanks and one sign may come before the digits or before a hex prefix, which is "$",
    // "x" or "0x" in either case: "$1F" is 1 * 16 + 15 = 31. The lowest value is written as a
    // subtraction because 2147483648 does not fit an int.
    const std::vector<Ok> good = {
        {"12", 12},          {"0", 0},           {"007", 7},          {"  42", 42},
        {"-5", -5},          {"+5", 5},          {"$1F", 31},         {"$ff", 255},
        {"0x10", 16},        {"0X10", 16},       {"x10", 16},         {"X1a", 26},
        {"-$10", -16},       {" -0x10", -16},    {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},        {"$7FFFFFFF", 2147483647},
    };
    for (const auto& g : good) EXPECT_EQ(records::strToInt(g.text), g.value) << g.text;

    // Blanks are accepted in front but not behind, a tab is no blank, and a sign may not follow
    // the prefix. Hex has the same upper limit as decimal: "$80000000" is 2147483648, one too
    // many, and is refused rather than wrapped to a negative number.
    const std::vector<std::string> bad = {
        "",   "abc", "12 ",       " ",     "-",    "+",    "$",    "0x",  "x",   "12a",
        "1.5", "--1", "2147483648", "-2147483649", "$80000000", "$G", "\t12", "1 2", "0x-1",
    };
    // The message quotes the input unchanged, blanks and tab included, so "12 " is reported as '12
    // '.
    for (const auto& b : bad)
        EXPECT_EQ(errorOf([&] { records::strToInt(b); }), "'" + b + "' is not a valid integer value") << b;
}
