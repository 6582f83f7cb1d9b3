/*
 * Clipboard text: copied sources load back as the same values, pasted
 * text is checked as a file is, and a paste at the pointer is centred
 * there.
 */
#include "paste.h"

#include <gtest/gtest.h>

namespace {

// Sends sources through sources_as_text and back through sources_from_text, feeds the latter text
// it must refuse, and shifts a hand-built list with centre_sources_at. The reader gives its error
// as a string, empty on success, and fills the vector passed to it.
TEST(Paste, CopiedTextLoadsBackAsTheSameSources) {
  // The copy need not keep the spelling: 3_20 is TOML for 320, and one colour is a hex string, the
  // other an array. Only the values are compared.
  const std::string file =
      "[[source]]\nshape = \"point\"\nx = 3_20\ny = 330\ncolor = \"#FFE678\"\nradius = 70\nfalloff = 8.0\n"
      "[[source]]\nshape = \"curve\"\ncolor = [1, 2, 3]\nradius = 9\n"
      "curve = { coefficients = [0.5, -1, 2], scale = 100, x_offset = 10, y_offset = 20 }\n";
  SCENE_DOCUMENT document;
  ASSERT_EQ(0, scene_document_load(&document, "a.toml", file.data(), file.size(), nullptr));
  const std::string text = sources_as_text(document.sources);
  EXPECT_EQ(0u, text.find("[[source]]")) << text;
  std::vector<SCENE_SOURCE> back;
  ASSERT_EQ("", sources_from_text(text, &back));
  ASSERT_EQ(document.sources.size(), back.size());
  for (size_t i = 0; i < back.size(); i++) {
    EXPECT_TRUE(scene_source_equal(document.sources[i], back[i])) << i;
    EXPECT_EQ(-1, back[i].origin) << "new to the scene it is pasted into";
  }
}

TEST(Paste, TextIsCheckedAsAFileIs) {
  std::vector<SCENE_SOURCE> sources;
  EXPECT_EQ(0u, sources_from_text("[[source]]\nshape = \"point\"\nradius = -4\n", &sources).find("clipboard:3:"));
  EXPECT_EQ("the clipboard holds no [[source]] table", sources_from_text("width = 10\n", &sources));
  // Both refused texts were given this same vector, so neither may leave part of a result in it.
  EXPECT_TRUE(sources.empty());
}

TEST(Paste, AtThePointerTheMiddleOfThePlacesGoesThere) {
  std::vector<SCENE_SOURCE> sources(3);
  sources[0].shape = sources[1].shape = SHAPE_POINT;
  sources[0].x = 100;
  sources[0].y = 100;
  sources[1].x = 200;
  sources[1].y = 300;
  sources[2].shape = SHAPE_FLAT; /* no place: neither counted nor moved */
  // The middle is x (100 + 200) / 2 = 150 and y (100 + 300) / 2 = 200, so both points move by
  // -100, -150.
  centre_sources_at(&sources, 50, 50);
  EXPECT_EQ(0, sources[0].x);
  EXPECT_EQ(-50, sources[0].y);
  EXPECT_EQ(100, sources[1].x);
  EXPECT_EQ(150, sources[1].y);
}

}  // namespace
