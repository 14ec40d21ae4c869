#include "platform/adapter_identity.h"

#include <gtest/gtest.h>

#include "platform/virtual/virtual_folder.h"
#ifndef _WIN32
#include "platform/linux/hidraw_transport.h"
#include "platform/linux/udev_watcher.h"
#endif

namespace korvex::platform {
namespace {

TEST(AdapterIdentity, NamesAdapterOnTheUpperCaseFormInIdentifierOrder) {
  struct Case {
    const char* name;
    const char* identifier;  // nullptr: not an adapter
  } cases[] = {
      {"/dev/hidraw3?VID_0E3A&PID_B370", "VID_0E3A&PID_B370"},
      {"\\\\?\\hid#vid_0e3a&pid_b371#7&1a2b", "VID_0E3A&PID_B371"},
      {"virtual:VID_0E3A&PID_B372-77", "VID_0E3A&PID_B372"},
      // Both present: B372 is tried first.
      {"VID_0E3A&PID_B370/VID_0E3A&PID_B372", "VID_0E3A&PID_B372"},
      {"/dev/hidraw0?VID_046D&PID_C52B", nullptr},
      {"VID_0E3A&PID_B373", nullptr},
      {"VID_0E3A_PID_B370", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto id = adapterIdentifier(c.name);
    if (c.identifier) {
      ASSERT_TRUE(id.has_value()) << c.name;
      EXPECT_EQ(*id, c.identifier) << c.name;
    } else {
      EXPECT_FALSE(id.has_value()) << c.name;
    }
  }
}

TEST(AdapterIdentity, UsbIdentifierIsUpperCaseHex) {
  EXPECT_EQ(usbIdentifier(0x0e3a, 0xb370), "VID_0E3A&PID_B370");
  EXPECT_EQ(usbIdentifier(0x1, 0xab), "VID_0001&PID_00AB");
}

#ifndef _WIN32
TEST(AdapterIdentity, HidrawNamesSurviveUpperCasing) {
  struct Case {
    const char* name;
    const char* node;  // nullptr: not a hidraw name
  } cases[] = {
      {"/dev/hidraw3?VID_0E3A&PID_B370", "/dev/hidraw3"},
      {"/DEV/HIDRAW12?VID_0E3A&PID_B370", "/dev/hidraw12"},
      {"/dev/hidraw0", "/dev/hidraw0"},
      {"/dev/hidraw", nullptr},
      {"/dev/hidraw3/../sda?VID_0E3A&PID_B370", nullptr},
      {"/dev/hidraw3x", nullptr},
      {"/dev/sda", nullptr},
      {"virtual:VID_0E3A&PID_B370-1", nullptr},
  };
  for (const auto& c : cases) {
    const auto node = hidrawNodeOf(c.name);
    if (c.node) {
      ASSERT_TRUE(node.has_value()) << c.name;
      EXPECT_EQ(*node, c.node) << c.name;
    } else {
      EXPECT_FALSE(node.has_value()) << c.name;
    }
  }
}

#endif

TEST(AdapterIdentity, VirtualNamesStayInsideTheFolder) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: refused
  } cases[] = {
      {"virtual:VID_0E3A&PID_B370-1234", "VID_0E3A&PID_B370-1234"},
      {"VIRTUAL:VID_0E3A&PID_B370-1234", "VID_0E3A&PID_B370-1234"},
      {"virtual:vid_0e3a&pid_b370-1234", "VID_0E3A&PID_B370-1234"},
      {"virtual:../VID_0E3A&PID_B370", nullptr},
      {"virtual:a/b", nullptr},
      {"virtual:.hidden", nullptr},
      {"virtual:", nullptr},
      {"/dev/hidraw1", nullptr},
  };
  for (const auto& c : cases) {
    const auto file = virtualFileNameOf(c.name);
    if (c.file) {
      ASSERT_TRUE(file.has_value()) << c.name;
      EXPECT_EQ(*file, c.file) << c.name;
    } else {
      EXPECT_FALSE(file.has_value()) << c.name;
    }
  }
  // A name made for a simulator names its adapter and reads back.
  const std::string made = virtualDeviceName(virtualSocketFileName(0xB371, 42));
  EXPECT_EQ(made, "virtual:VID_0E3A&PID_B371-42");
  EXPECT_EQ(adapterIdentifier(made).value_or(""), "VID_0E3A&PID_B371");
  EXPECT_EQ(virtualFileNameOf(upperCase(made)).value_or(""), "VID_0E3A&PID_B371-42");
}

#ifndef _WIN32
TEST(AdapterIdentity, HidIdParsing) {
  using Ids = std::optional<std::pair<std::uint16_t, std::uint16_t>>;
  EXPECT_EQ(parseHidId("0003:00000E3A:0000B370"), (Ids{{0x0E3A, 0xB370}}));
  EXPECT_EQ(parseHidId("0005:0000046d:0000c52b"), (Ids{{0x046D, 0xC52B}}));
  EXPECT_EQ(parseHidId("0003:00010E3A:0000B370"), Ids{});  // vendor beyond 16 bits
  EXPECT_EQ(parseHidId("0003:00000E3A"), Ids{});
  EXPECT_EQ(parseHidId("0003:00000E3A:0000B370:1"), Ids{});
  EXPECT_EQ(parseHidId(""), Ids{});
  EXPECT_EQ(hidrawDeviceName("/dev/hidraw2", Ids{{0x0E3A, 0xB372}}), "/dev/hidraw2?VID_0E3A&PID_B372");
  EXPECT_EQ(hidrawDeviceName("/dev/hidraw2", Ids{}), "/dev/hidraw2");
}
#endif

}  // namespace
}  // namespace korvex::platform

#ifndef _WIN32
namespace korvex::platform {
namespace {

TEST(HidrawNames, RemovalKeepsTheIdentityGivenAtArrival) {
  HidrawNames names;
  EXPECT_EQ(names.added("/dev/hidraw3", std::make_pair<std::uint16_t, std::uint16_t>(0x0E3A, 0xB370)),
            "/dev/hidraw3?VID_0E3A&PID_B370");
  EXPECT_EQ(names.added("/dev/hidraw4", std::nullopt), "/dev/hidraw4");
  // The removal event has no parent ids; the name still names the adapter.
  EXPECT_EQ(names.removed("/dev/hidraw3"), "/dev/hidraw3?VID_0E3A&PID_B370");
  EXPECT_EQ(names.removed("/dev/hidraw3"), "/dev/hidraw3");  // forgotten
  // The node number comes back for another device.
  names.added("/dev/hidraw3", std::make_pair<std::uint16_t, std::uint16_t>(0x046D, 0xC52B));
  EXPECT_EQ(names.removed("/dev/hidraw3"), "/dev/hidraw3?VID_046D&PID_C52B");
}

}  // namespace
}  // namespace korvex::platform
#endif
