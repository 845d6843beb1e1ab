// Writes a C++ source that holds files as byte arrays, with a table by name,
// so the game carries its media inside the program.
// Usage: embed OUT.cpp NAME=PATH...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

// Builds the whole source in memory and opens the output only after every input has been read, so
// a bad argument or unreadable file leaves an earlier output untouched. Exit code 2 means wrong
// usage, 1 a file that cannot be read or written.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: embed OUT.cpp NAME=PATH...\n";
        return 2;
    }
    std::string out = "#include \"assets/embedded.h\"\n\nnamespace {\n";
    std::vector<std::pair<std::string, std::size_t>> entries;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // Splits at the first '=', so the path may contain further ones but the name cannot.
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            std::cerr << "embed: bad argument " << arg << "\n";
            return 2;
        }
        std::ifstream f(arg.substr(eq + 1), std::ios::binary);
        if (!f) {
            std::cerr << "embed: cannot read " << arg.substr(eq + 1) << "\n";
            return 1;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // Arrays are numbered by their place in entries, which is how the table below finds them
        // again: the first file is d0, the second d1.
        out += "const unsigned char d" + std::to_string(entries.size()) + "[] = {";
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            if (k % 24 == 0) out += "\n";
            out += std::to_string(bytes[k]) + ",";
        }
        // The closing 0 keeps the array of an empty file from having no elements. It is not
        // counted in the size stored below.
        out += "0};\n";
        entries.emplace_back(arg.substr(0, eq), bytes.size());
    }
    out += "const EmbeddedFile table[] = {\n";
    for (std::size_t i = 0; i < entries.size(); ++i)
        out += "    {\"" + entries[i].first + "\", d" + std::to_string(i) + ", " + std::to_string(entries[i].second) + "},\n";
    out += "};\n}  // namespace\n\n"
           "const EmbeddedFile* embeddedBegin() { return table; }\n"
           "const EmbeddedFile* embeddedEnd() { return table + sizeof(table) / sizeof(table[0]); }\n";
    std::ofstream o(argv[1], std::ios::binary | std::ios::trunc);
    o << out;
    return o ? 0 : 1;
}
