// Files built into the program: the form description and its media,
// looked up by name ("form.txt", "pictures/start1.jpg", "sprites/hory.dib").
#pragma once
#include <cstddef>
#include <string_view>

struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

const EmbeddedFile* embeddedBegin();
const EmbeddedFile* embeddedEnd();

inline const EmbeddedFile* findEmbedded(std::string_view name) {
    for (const EmbeddedFile* f = embeddedBegin(); f != embeddedEnd(); ++f)
        if (name == f->name) return f;
    return nullptr;
}
