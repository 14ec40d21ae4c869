// Plain sentences under raw failure codes.
#include "ui/common/plain_sentences.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

namespace korvex::ui {
namespace {

TEST(PlainSentences, EveryLinkCodeHasASentenceOfItsOwnKind) {
  std::set<std::string> seen;
  for (int code : linkFailureCodes()) {
    SCOPED_TRACE(code);
    const std::string sentence = linkCodeSentence(code);
    EXPECT_FALSE(sentence.empty());
    EXPECT_EQ(sentence.find("The system reported"), std::string::npos) << "a code of the table got the fallback";
    seen.insert(sentence);
  }
  // Unplugged, permission, time-out and in-use are told apart.
  EXPECT_NE(linkCodeSentence(ENODEV), linkCodeSentence(EACCES));
  EXPECT_NE(linkCodeSentence(258), linkCodeSentence(ENODEV));
  EXPECT_NE(linkCodeSentence(EBUSY), linkCodeSentence(ENODEV));
  EXPECT_GE(seen.size(), 8u);
}

TEST(PlainSentences, TheCodeIsReadFromTheFailureTextsOfTheLink) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"OpenDevice(13)", EACCES},
      {"Read Config: OpenDevice(2)", ENOENT},
      {"ReadFlash:Read(1,258)", 258},
      {"WriteFlash:Verify1(2,-2)", -2},
      {"Erase Flash:Verify(-1)", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(linkFailureSentence(c.text), linkCodeSentence(c.code));
  }
  EXPECT_EQ(linkFailureSentence("The USB worker is not running."), "");
  EXPECT_EQ(linkFailureSentence("OpenDevice(x)"), "");
  EXPECT_EQ(linkFailureSentence(""), "");
  // A system error outside the table still gets a sentence.
  EXPECT_NE(linkFailureSentence("OpenDevice(7)").find("The system reported"), std::string::npos);
}

TEST(PlainSentences, FileFailuresAreToldByTheirCodes) {
  EXPECT_NE(fileFailureSentence("\nFailed to export file!\n[Error Code:-1,13]").find("write into this folder"),
            std::string::npos);
  EXPECT_NE(fileFailureSentence("\nFailed to import file!\n[Error Code:-1,2]").find("does not exist"),
            std::string::npos);
  EXPECT_NE(fileFailureSentence("\nFailed to import file!\n[Error Code:-2,0]").find("size"), std::string::npos);
  EXPECT_NE(fileFailureSentence("\nFailed to export file!\n[Error Code:-2,28]").find("disk is full"),
            std::string::npos);
  EXPECT_EQ(fileFailureSentence("\nExport successfully!!"), "");
  EXPECT_EQ(fileFailureSentence("[Error Code:x]"), "");
}

}  // namespace
}  // namespace korvex::ui
