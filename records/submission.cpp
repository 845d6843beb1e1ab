// The online submission of the mode-1 record.
#include "records/submission.h"

#include "platform/browser.h"
#include "shell/form.h"

namespace records {

namespace {

// The first matching pair wins; a key not in the table gives nullopt, which appendCode drops
// without a placeholder.
template <std::size_t N>
std::optional<char> lookUp(const std::array<std::pair<char, char>, N>& table, char key) {
    for (const auto& [k, v] : table)
        if (k == key) return v;
    return std::nullopt;
}

// Character `k` (from 1) of `text`, if there is one, through `code`.
template <class Code>
void appendCode(std::string& out, std::string_view text, std::size_t k, Code code) {
    // A position past the end adds nothing, so short texts give a shorter code.
    if (k - 1 >= text.size()) return;
    if (const auto c = code(text[k - 1])) out += *c;
}

}  // namespace

std::optional<char> scoreCharCode(char c) { return lookUp(ScoreTable, c); }

std::optional<char> nameCharCode(char c) {
    // Capitals are folded first, so the case of a name makes no difference to its code.
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lookUp(NameTable, c);
}

std::string buildScoreHash(std::string_view scoreText, std::string_view name, int randomDigit) {
    // Gives one character only for 0 to 9, the range Button1Click draws from.
    const char digit = char('0' + randomDigit);

    std::string score(scoreText);
    // Fills on the left to five characters: "250" gets two pads in front. Other lengths are left
    // alone, and only the first five characters are read.
    if (score.size() >= 2 && score.size() <= 4) score.insert(0, 5 - score.size(), ScorePad);
    std::string holder(name);
    // Names are filled to ten in the same way, so "abc" gets seven pads; characters after the
    // tenth are not read.
    if (holder.size() >= 1 && holder.size() <= 9) holder.insert(0, 10 - holder.size(), NamePad);

    const auto s = [&](std::string& out, std::size_t k) { appendCode(out, score, k, scoreCharCode); };
    const auto n = [&](std::string& out, std::size_t k) { appendCode(out, holder, k, nameCharCode); };
    const Separators& sep = HashSeparators;

    std::string code;
    // The same digit returns before the fifth score character, at the start of the name part and
    // before the fifth name character.
    code += digit;
    s(code, 1);
    code += sep.a1;
    s(code, 2);
    code += sep.a2;
    s(code, 3);
    code += sep.a3;
    s(code, 4);
    code += digit;
    s(code, 5);

    code += digit;
    n(code, 1);
    code += sep.b1;
    n(code, 2);
    code += sep.b2;
    n(code, 3);
    code += sep.b3;
    n(code, 4);
    code += digit;
    n(code, 5);
    code += sep.b4;
    for (std::size_t k = 6; k <= 10; ++k) n(code, k);
    return code;
}

std::string percentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Without the unsigned type a byte above 127 could be negative and index outside hex.
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // High half first: '@' is 0x40 and becomes "%40".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string submissionAddress(std::string_view base, std::string_view code, std::string_view email) {
    std::string address(base);
    address += "/tobrik2/score2.php?hash=";
    address += code;
    address += "&email=";
    // The player's text is encoded so that an "&" in it cannot start another parameter: "a&b"
    // becomes "a%26b".
    address += percentEncode(email);
    return address;
}

}  // namespace records

void TForm1::Button1Click() {
    PlayWave("click");
    const int digit = Random(10);
    // Kept for Image21Click, which sends this value instead of building a new one with another
    // digit.
    scoreHash = records::buildScoreHash(hinu->caption(), hina->caption(), digit);
    Label1->setCaption(scoreHash);
    // A second click while the dialog is open keeps what the player typed.
    if (!conf->visible()) {
        conf->show();
        // This filler is one of the words Image21Click refuses, so an untouched field is not sent.
        mail->setText("email");
    }
}

void TForm1::Image20Click() {
    PlayWave("click");
    conf->hide();
}

void TForm1::Image21Click() {
    PlayWave("click");
    const std::string& text = mail->text();
    // Only these exact words count as unfilled; the dialog then stays open with an empty field.
    if (text.empty() || text == "mail" || text == "email") {
        app.ui().setFocus(mail);
        mail->setText("");
        return;
    }
    platform::openInBrowser(records::submissionAddress(TOBRIK_SCORE_SERVER_BASE, scoreHash, text));
    conf->hide();
}
