// Checks the archive that is linked into the program: that it opens from
// memory, holds the members the windows load by name, and that pictures
// whose parts are cut by fixed offsets have the size those offsets need.
#include "skin/skin_data.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

class SkinArchive : public ::testing::Test {
protected:
    void SetUp() override {
        const auto bytes = korvex::skin::archive();
        ASSERT_FALSE(bytes.empty());
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
        ASSERT_NE(src, nullptr);
        zip_.reset(zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err));
        if (!zip_) zip_source_free(src);
        ASSERT_NE(zip_, nullptr) << zip_error_strerror(&err);
        zip_error_fini(&err);
    }

    std::optional<std::vector<std::uint8_t>> member(const std::string& name) {
        zip_stat_t st;
        if (zip_stat(zip_.get(), name.c_str(), 0, &st) != 0) return std::nullopt;
        std::vector<std::uint8_t> data(st.size);
        zip_file_t* f = zip_fopen_index(zip_.get(), st.index, 0);
        if (!f) return std::nullopt;
        const auto n = zip_fread(f, data.data(), data.size());
        zip_fclose(f);
        if (n != static_cast<zip_int64_t>(data.size())) return std::nullopt;
        return data;
    }

    std::unique_ptr<zip_t, ZipCloser> zip_;
};

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Width and height from a PNG's IHDR chunk, or nothing when it is no PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngSize(const std::vector<std::uint8_t>& d) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (d.size() < 24 || !std::equal(sig, sig + 8, d.begin())) return std::nullopt;
    if (std::string(d.begin() + 12, d.begin() + 16) != "IHDR") return std::nullopt;
    return std::make_pair(be32(&d[16]), be32(&d[20]));
}

TEST_F(SkinArchive, EveryMemberSitsInItsFolderAndIsNotEmpty) {
    const zip_int64_t n = zip_get_num_entries(zip_.get(), 0);
    ASSERT_GT(n, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const std::string name = zip_get_name(zip_.get(), static_cast<zip_uint64_t>(i), 0);
        const bool placed = name.starts_with("xml/") || name.starts_with("images/") || name.starts_with("boot/");
        EXPECT_TRUE(placed) << name;
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(zip_.get(), static_cast<zip_uint64_t>(i), 0, &st), 0);
        EXPECT_GT(st.size, 0u) << name;
        if (name.starts_with("images/")) {
            const auto data = member(name);
            ASSERT_TRUE(data) << name;
            EXPECT_TRUE(pngSize(*data)) << name << " is not a PNG";
        }
    }
}

TEST_F(SkinArchive, PicturesHaveTheSizesTheirLayoutsCutThemBy) {
    struct Case {
        const char* name;
        std::uint32_t w, h;
    };
    const Case cases[] = {
        {"BT_CLOSE.png", 135, 29},          // three 45 x 29 parts
        {"Progress-bar.png", 300, 9},       // the progress bar's own size
        {"main_wnd_init_background.png", 800, 500},
        {"add.png", 31, 31}, {"add_hot.png", 31, 31}, {"add_pushed.png", 31, 31},
        {"sub.png", 31, 31}, {"sub_hot.png", 31, 31}, {"sub_pushed.png", 31, 31},
        {"dot-white.png", 10, 10}, {"dot-yellow.png", 10, 10}, {"dot-green.png", 10, 10},
        {"ListItem_bk_hover5.png", 250, 100}, {"ListItem_bk_hover8.png", 250, 100},
        {"msgbox_background.png", 500, 250}, {"prompt_background.png", 450, 280},
        {"curve_edit_background.png", 695, 537},  // the curve editor's plots sit on it unscaled
    };
    for (const Case& c : cases) {
        const auto data = member(std::string("images/") + c.name);
        ASSERT_TRUE(data) << c.name << " missing";
        const auto size = pngSize(*data);
        ASSERT_TRUE(size) << c.name;
        EXPECT_EQ(size->first, c.w) << c.name;
        EXPECT_EQ(size->second, c.h) << c.name;
    }
}

TEST_F(SkinArchive, EachHiDpiPictureIsTwiceItsPicture) {
    int doubles = 0;
    const zip_int64_t n = zip_get_num_entries(zip_.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const std::string name = zip_get_name(zip_.get(), static_cast<zip_uint64_t>(i), 0);
        const std::size_t at = name.rfind("@2x.png");
        if (at == std::string::npos || at + 7 != name.size()) continue;
        ++doubles;
        const auto big = member(name);
        const auto plain = member(name.substr(0, at) + ".png");
        ASSERT_TRUE(big && plain) << name << " has no picture of its own size";
        const auto bigSize = pngSize(*big);
        const auto plainSize = pngSize(*plain);
        ASSERT_TRUE(bigSize && plainSize) << name;
        EXPECT_EQ(bigSize->first, plainSize->first * 2) << name;
        EXPECT_EQ(bigSize->second, plainSize->second * 2) << name;
    }
    EXPECT_GT(doubles, 0) << "the pictures drawn from SVG come at twice the size too";
}

TEST_F(SkinArchive, HoldsThePicturesAndLayoutsLoadedByName) {
    const char* names[] = {
        "images/keymap_none.png", "images/keymap_mouse.png", "images/keymap_keyboard.png",
        "images/keymap_joystick.png", "images/macro_logo_mouse.png", "images/macro_logo_keyboard.png",
        "images/macor_logo_controller.png", "images/child_wnd_background.png", "images/button.png",
        "images/button_hot.png", "images/button_push.png", "images/maim_wnd_background.png",
        "images/play_edit_background.png", "images/message.png", "images/message_new.png",
        "images/btn_normal.png", "images/btn_hot.png", "images/btn_pushed.png", "images/btn_disabled.png",
        "images/korvex-manager.png",
        "xml/message_box_dlg.xml", "xml/prompt_dlg.xml", "xml/listctrl_item.xml",
        "xml/macro_manager_listctrl_item.xml",
    };
    for (const char* n : names) EXPECT_TRUE(member(n)) << n << " missing";
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The picture an image attribute names: "x.png" or "file='x.png' ...".
std::optional<std::string> pictureOf(std::string_view value) {
    const auto file = value.find("file='");
    if (file != std::string_view::npos) {
        const auto start = file + 6;
        const auto end = value.find('\'', start);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(value.substr(start, end - start));
    }
    if (value.size() > 4 && lower(std::string(value.substr(value.size() - 4))) == ".png") return std::string(value);
    return std::nullopt;
}

// A misspelt picture name in a layout shows as a blank control at run time;
// here it fails with the layout and the name.
TEST_F(SkinArchive, EveryPictureALayoutNamesIsPacked) {
    std::set<std::string> pictures;
    std::vector<std::string> layouts;
    const zip_int64_t n = zip_get_num_entries(zip_.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const std::string name = zip_get_name(zip_.get(), static_cast<zip_uint64_t>(i), 0);
        if (name.starts_with("images/")) pictures.insert(lower(name.substr(7)));
        if (name.starts_with("xml/")) layouts.push_back(name);
    }
    ASSERT_FALSE(layouts.empty());
    for (const std::string& layout : layouts) {
        const auto data = member(layout);
        ASSERT_TRUE(data) << layout;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(data->data(), data->size())) << layout;
        for (const pugi::xpath_node& node : doc.select_nodes("//*")) {
            for (const pugi::xml_attribute& attr : node.node().attributes()) {
                const auto picture = pictureOf(attr.value());
                if (picture) {
                    EXPECT_TRUE(pictures.count(lower(*picture)))
                        << layout << ": <" << node.node().name() << " " << attr.name() << "> names the missing picture "
                        << *picture;
                }
            }
        }
    }
}

#if KORVEX_SKIN_HAS_BOOT
TEST_F(SkinArchive, CarriesBothBootImages) {
    const auto boot = member("boot/Korvex_Boot.bin");
    const auto update = member("boot/Korvex_Boot_Update.bin");
    ASSERT_TRUE(boot);
    ASSERT_TRUE(update);
    EXPECT_EQ(boot->size(), 14864u);
    EXPECT_EQ(update->size(), 15712u);
}
#endif

}  // namespace
