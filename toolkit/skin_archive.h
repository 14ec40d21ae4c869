#pragma once
// The skin: the layouts, pictures and boot images, held as one zip archive
// in memory (registered once at start-up) or, for development and tests, as
// a folder. Members are xml/<file>.xml, images/<file>.png and
// boot/<file>.bin; a member is found by its full path or by its bare file
// name, both without regard to case.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// Registers the archive; the bytes must stay valid while it is registered.
// False (and nothing registered) when the bytes are not a readable zip.
bool registerSkinArchive(const void* data, std::size_t size);
// Reads members from the files under `folder` instead.
bool registerSkinFolder(const std::string& folder);
void unregisterSkin();
bool hasSkin();

// A copy of one member, or nothing when no skin is registered, the member is
// missing or empty, or it cannot be extracted.
std::optional<std::vector<std::uint8_t>> readSkinFile(std::string_view name);
std::optional<std::string> readSkinText(std::string_view name);
// The member paths of the registered skin.
std::vector<std::string> skinMembers();

}  // namespace tk
