# Turns the shader files into one C++ source of text constants, so the binary
# carries its shaders and reads nothing from disk to draw. Run at build time:
#   cmake -DOUT=shaders.cpp "-DFILES=a.vert|a.frag" -P embed.cmake
# Each file becomes tl::platform::shaders::<its name, '.' as '_'> (world.vert: world_vert).
string(REPLACE "|" ";" FILES "${FILES}")
set(text "// Made at build time by engine/platform/shaders/embed.cmake from the shader files.\n")
string(APPEND text "#include \"engine/platform/shaders.hpp\"\n\nnamespace tl::platform::shaders {\n\n")
foreach(file IN LISTS FILES)
  file(READ "${file}" body)
  get_filename_component(name "${file}" NAME)
  string(MAKE_C_IDENTIFIER "${name}" id)
  string(APPEND text "const char* const ${id} = R\"tlglsl(${body})tlglsl\";\n\n")
endforeach()
string(APPEND text "}  // namespace tl::platform::shaders\n")
# Written only when it changes, so an unchanged build compiles nothing again.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
