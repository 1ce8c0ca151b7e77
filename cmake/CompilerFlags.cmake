# Flags shared by every target of the project.
#
# The worm's path is computed in IEEE double precision and must come out bit for bit the same on
# every machine, so no contraction of a multiply and an add into one fused operation, and never
# -ffast-math.
add_library(quorvane_flags INTERFACE)
target_include_directories(quorvane_flags INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(quorvane_flags INTERFACE -Wall -Wextra -Wpedantic -ffp-contract=off -fno-fast-math)
if(QUORVANE_WERROR)
  target_compile_options(quorvane_flags INTERFACE -Werror)
endif()

if(QUORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
