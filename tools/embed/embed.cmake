# tobrik_embed(OUT NAME=PATH...): writes OUT, a C++ source that carries the
# files inside the program with a table by name (assets/embedded.h). The
# assembler reads each file in whole (.incbin): embedding costs next to
# nothing, and since OUT is written while configuring, no source of the
# build waits for it. The object is rebuilt when one of the files changes.
function(tobrik_embed out)
  set(EMBED_ASM "")
  set(EMBED_SIZES "")
  set(EMBED_DECLS "")
  set(EMBED_TABLE "")
  set(paths "")
  set(n 0)
  foreach(entry IN LISTS ARGN)
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} name)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${entry}" ${from} -1 path)
    list(APPEND paths "${path}")
    string(REPLACE "\\" "\\\\" quoted "${path}")
    string(REPLACE "\"" "\\\"" quoted "${quoted}")
    set(sym tobrik_embedded_${n})
    # Each file ends in a 0 byte, so a text can be read as a C string.
    string(APPEND EMBED_ASM "    .globl ${sym}\n    .hidden ${sym}\n    .balign 16\n${sym}:\n"
                            "    .incbin \"${quoted}\"\n${sym}_end:\n    .byte 0\n")
    string(APPEND EMBED_SIZES "    .quad ${sym}_end - ${sym}\n")
    string(APPEND EMBED_DECLS "extern \"C\" const unsigned char ${sym}[];\n")
    string(APPEND EMBED_TABLE "        {\"${name}\", ${sym}, tobrik_embedded_sizes[${n}]},\n")
    math(EXPR n "${n} + 1")
  endforeach()
  set(EMBED_COUNT ${n})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embedded_media.cpp.in ${out} @ONLY)
  set_source_files_properties(${out} PROPERTIES OBJECT_DEPENDS "${paths}")
endfunction()
