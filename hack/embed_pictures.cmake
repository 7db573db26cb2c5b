# Writes OUTPUT, a C++ source that holds every BITMAP resource RC_FILE names, byte for byte,
# as the EmbeddedPictures table of hack/embedded_pictures.h. Run with cmake -P.
file(STRINGS "${RC_FILE}" bitmap_lines REGEX "^[A-Z_]+[ \t]+BITMAP[ \t]+\"[^\"]+\"")
get_filename_component(resource_dir "${RC_FILE}" DIRECTORY)
set(arrays "")
set(entries "")
set(count 0)
foreach(line IN LISTS bitmap_lines)
    string(REGEX MATCH "^([A-Z_]+)[ \t]+BITMAP[ \t]+\"([^\"]+)\"" _ "${line}")
    set(id "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    file(READ "${resource_dir}/${name}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    if(hex_length EQUAL 0)
        message(FATAL_ERROR "${resource_dir}/${name}: empty picture")
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
    string(APPEND arrays "const uint8_t Picture${count}[] = {\n${bytes}};\n\n")
    string(APPEND entries "    {${id}, \"${name}\", Picture${count}, sizeof Picture${count}},\n")
    math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "${RC_FILE} names no BITMAP resource")
endif()
file(WRITE "${OUTPUT}.new"
"// Written by hack/embed_pictures.cmake from ${RC_FILE}; do not edit.
#include \"hack/embedded_pictures.h\"

#include \"resources/resource_ids.h\"

namespace {

${arrays}} // namespace

const EmbeddedPicture EmbeddedPictures[] = {
${entries}};
const int EmbeddedPictureCount = ${count};
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
