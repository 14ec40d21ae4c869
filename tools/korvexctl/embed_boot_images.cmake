# Writes a C++ source that carries the two boot images, so korvexctl needs
# no files at run time. Run with -DBOOT=... -DUPDATE=... -DOUT=...
function(bytes_of file var)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR count "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," list "${hex}")
  # Twenty bytes a line keeps the generated file readable.
  string(REGEX REPLACE "((0x..,){20})" "\\1\n  " list "${list}")
  set(${var} "${list}" PARENT_SCOPE)
  set(${var}_SIZE ${count} PARENT_SCOPE)
endfunction()

bytes_of("${BOOT}" boot)
bytes_of("${UPDATE}" update)
file(WRITE "${OUT}.tmp"
"// Generated from the build's boot images; do not edit.
#include \"tools/korvexctl/boot_images.h\"

namespace korvex::ctl {
namespace {
// One byte more than the image, so an empty image still makes an array.
const std::uint8_t kBoot[] = {
  ${boot}0};
const std::uint8_t kUpdate[] = {
  ${update}0};
}  // namespace

std::span<const std::uint8_t> bootLoaderImage() { return {kBoot, ${boot_SIZE}}; }
std::span<const std::uint8_t> bootUpdateImage() { return {kUpdate, ${update_SIZE}}; }

}  // namespace korvex::ctl
")
file(RENAME "${OUT}.tmp" "${OUT}")
