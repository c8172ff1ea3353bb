// Reading image archives built byte by byte: property order and spelling, absent properties,
// every text form, equal names, and damaged archives failing with the right message.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/ArchiveReader.h"
#include "engine/ArchiveWriter.h"
#include "engine/PictureCollection.h"

namespace tw {
namespace {

using ByteVec = std::vector<std::uint8_t>;

// Builds archive bytes front to back. Each call appends to v and returns the same stream so calls
// chain, and multi-byte numbers go low byte first.
struct Stream {
  ByteVec v;
  // Each int keeps only its low 8 bits, so -1 becomes the byte 0xFF.
  Stream& u8(std::initializer_list<int> bytes) {
    for (int b : bytes) v.push_back(std::uint8_t(b));
    return *this;
  }
  // Low byte first: 0x00ABCDEF is stored as EF CD AB 00.
  Stream& u32(std::uint32_t x) {
    return u8({int(x & 0xFF), int((x >> 8) & 0xFF), int((x >> 16) & 0xFF), int(x >> 24)});
  }
  Stream& raw(const ByteVec& b) {
    v.insert(v.end(), b.begin(), b.end());
    return *this;
  }
  // A short string is one length byte and then the characters, so it only suits strings of at most
  // 255 characters.
  Stream& str(const std::string& s) {
    v.push_back(std::uint8_t(s.size()));
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  // A property: its name and a value already tagged.
  Stream& prop(const std::string& name, const ByteVec& value) { return str(name).raw(value); }
};

// Int8 tags its value with 2 and keeps one byte, so Int8(-1) is stored as 0xFF. The colour test
// expects the reader to widen that to 0xFFFFFFFF.
ByteVec Int8(int x) { return {2, std::uint8_t(x)}; }
// Tag 4, then the value in four bytes.
ByteVec Int32(std::uint32_t x) { return Stream().u8({4}).u32(x).v; }
// Tag 6 marks a short string value. Ident below uses tag 7 for identifiers such as colour names.
ByteVec Text(const std::string& s) { return Stream().u8({6}).str(s).v; }
ByteVec Ident(const std::string& s) { return Stream().u8({7}).str(s).v; }
// A boolean has no payload: the tag is the value, 9 for true and 8 for false.
ByteVec Bool(bool b) { return {std::uint8_t(b ? 9 : 8)}; }
// Tag 10, a 32-bit byte count, then the bytes. The damaged-archive test puts a count of 1 << 30
// here to overrun the file.
ByteVec Binary(const ByteVec& b) { return Stream().u8({10}).u32(std::uint32_t(b.size())).raw(b).v; }
// The binary's content starts with the class name "TDIB" as a short string, then a 24-bit bitmap.
// A different class name makes the reader fail with "DIB is invalid".
ByteVec PictureData(const TSurface& pic) {
  return Binary(Stream().str("TDIB").raw(EncodeDib(pic, 24, false, false)).v);
}

// An item: optional order, list begin, properties, end.
ByteVec Item(const ByteVec& props, bool withOrder = false) {
  // With withOrder, an Int8 order value of 7 comes before the list-begin byte 1. The 0 byte ends
  // the item's properties.
  Stream s;
  if (withOrder) s.raw(Int8(7));
  return s.u8({1}).raw(props).u8({0}).v;
}

// A property named "List" tagged 14, holding the items back to back and closed by 0. An empty list
// is just "List", 14, 0.
ByteVec List(std::initializer_list<ByteVec> items) {
  Stream s;
  s.str("List").u8({14});
  for (const auto& item : items) s.raw(item);
  return s.u8({0}).v;
}

// Resource header, signature and the carrier object around the given root properties.
ByteVec Archive(const ByteVec& rootProps, const ByteVec& prefix = {}) {
  Stream body;
  // Signature, optional prefix, class name and an empty object name, then the root properties. The
  // two closing zeros end the object. The "child object" case puts 0x54 in place of the last zero
  // and expects a failure.
  body.u8({'T', 'P', 'F', '0'}).raw(prefix).str("TPictureCollectionComponent").str("");
  body.raw(rootProps).u8({0, 0});
  // Header offsets: bytes 0 to 2 are the three fixed bytes, 3 and 4 hold the name "X" and its
  // terminator, 5 and 6 two more bytes, 7 to 10 the body size, and the signature starts at 11. The
  // patched cases rely on these offsets.
  return Stream().u8({0xFF, 10, 0}).u8({'X', 0}).u8({0x30, 0x10}).u32(std::uint32_t(body.v.size())).raw(body.v).v;
}

// A w x h picture with every pixel set to fill.
TSurface Picture(int w, int h, std::uint32_t fill) {
  TSurface s(w, h);
  s.FillSurface(fill);
  return s;
}

void Load(TPictureCollection& c, const ByteVec& bytes) { c.LoadArchiveFromMemory(bytes.data(), bytes.size()); }

TEST(ArchiveReader, PropertiesInAnyOrderAndCaseWithUnknownOnesSkipped) {
  // A list-begin byte, an Int8, a Text, a tag-14 collection holding one item with an order, and
  // two closing zeros. Skipping the unknown "Extra" property therefore means walking nested items,
  // not just one value.
  const ByteVec unknownNested = Stream().u8({1}).raw(Int8(1)).raw(Text("x")).u8({14}).raw(Item(Stream().prop("A", Int8(1)).v, true)).u8({0}).u8({0}).v;
  // The known names appear in mixed case and in no set order. "Tag" and "Extra" are unknown, and
  // the transparent colour is given as an identifier.
  const ByteVec props = Stream()
                            .prop("TRANSPARENTCOLOR", Ident("clFuchsia"))
                            .prop("Tag", Int32(5))
                            .prop("picture.data", PictureData(Picture(40, 10, 0x123456)))
                            .prop("skipwidth", Int8(2))
                            .prop("Extra", unknownNested)
                            .prop("Transparent", Bool(false))
                            .prop("PatternHeight", Int8(5))
                            .prop("SystemMemory", Bool(true))
                            .prop("patternwidth", Int8(8))
                            .prop("SkipHeight", Int8(0))
                            .prop("name", Text("Fish"))
                            .v;
  // A flags prefix with a child position before the class name.
  const ByteVec bytes = Archive(List({Item(props, true)}), Stream().u8({0xF2}).raw(Int8(3)).v);
  TPictureCollection c;
  Load(c, bytes);
  ASSERT_EQ(c.Count(), 1);
  // "fish" finds the item stored as "Fish", so the lookup ignores case.
  TPictureCollectionItem& item = c.FindByName("fish");
  EXPECT_EQ(item.PatternWidth, 8);
  EXPECT_EQ(item.PatternHeight, 5);
  EXPECT_EQ(item.SkipWidth, 2);
  EXPECT_EQ(item.SkipHeight, 0);
  EXPECT_TRUE(item.SystemMemory);
  EXPECT_FALSE(item.Transparent());
  EXPECT_EQ(item.TransparentColor(), RGB(255, 0, 255));
  EXPECT_EQ(item.Picture().Width(), 40);
  // (39, 9) is the bottom-right corner of the 40 x 10 picture, so the whole picture was read.
  EXPECT_EQ(item.Picture().Pixel(39, 9), 0x123456u);
}

TEST(ArchiveReader, AbsentPropertiesKeepTheirDefaults) {
  TPictureCollection c;
  // The second item has no properties at all; its name reads back empty.
  Load(c, Archive(List({Item(Stream().prop("Name", Text("Bare")).v), Item({})})));
  ASSERT_EQ(c.Count(), 2);
  const TPictureCollectionItem& bare = c.ItemAt(0);
  EXPECT_EQ(bare.Name(), "Bare");
  EXPECT_EQ(bare.PatternWidth, 0);
  EXPECT_EQ(bare.SkipWidth, 0);
  EXPECT_FALSE(bare.SystemMemory);
  // Unlike the other flags, Transparent defaults to true, while its colour defaults to 0.
  EXPECT_TRUE(bare.Transparent());
  EXPECT_EQ(bare.TransparentColor(), 0u);
  EXPECT_TRUE(bare.Picture().Empty());
  EXPECT_EQ(c.ItemAt(1).Name(), "");
}

TEST(ArchiveReader, EveryTextFormGivesTheName) {
  const struct {
    const char* form;
    ByteVec value;
  } cases[] = {
      {"short", Text("Kruk")},
      {"long", Stream().u8({12}).u32(4).u8({'K', 'r', 'u', 'k'}).v},
      {"UTF-8", Stream().u8({20}).u32(4).u8({'K', 'r', 'u', 'k'}).v},
      {"UTF-16", Stream().u8({18}).u32(4).u8({'K', 0, 'r', 0, 'u', 0, 'k', 0}).v},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    TPictureCollection collection;
    Load(collection, Archive(List({Item(Stream().prop("Name", c.value).v)})));
    EXPECT_EQ(collection.ItemAt(0).Name(), "Kruk");
  }
}

TEST(ArchiveReader, TransparentColourAsNumberOrName) {
  const struct {
    ByteVec value;
    TColor expected;
  } cases[] = {{Int32(0x00ABCDEF), 0x00ABCDEF}, {Int8(-1), 0xFFFFFFFF}, {Ident("clwhite"), 0xFFFFFF}, {Ident("clNavy"), 0x800000}};
  for (const auto& c : cases) {
    TPictureCollection collection;
    Load(collection, Archive(List({Item(Stream().prop("TransparentColor", c.value).v)})));
    EXPECT_EQ(collection.ItemAt(0).TransparentColor(), c.expected);
  }
}

TEST(ArchiveReader, EqualNamesFindTheLastOne) {
  TPictureCollection c;
  Load(c, Archive(List({Item(Stream().prop("Name", Text("Fish")).v), Item(Stream().prop("Name", Text("FISH")).v),
                        Item(Stream().prop("Name", Text("Other")).v)})));
  // "Fish" and "FISH" both match "fish"; the lookup returns the later item, at index 1.
  EXPECT_EQ(c.FindByName("fish").Index(), 1);
}

TEST(ArchiveReader, ColourTableIsRead) {
  // 1024 bytes make 256 four-byte entries stored blue, green, red, then an unused byte. Entry 9
  // starts at byte 36.
  ByteVec table(1024, 0);
  table[4 * 9 + 0] = 0x11;  // blue
  table[4 * 9 + 2] = 0x33;  // red
  TPictureCollection c;
  // The colour table is a root property read before the list, which here is empty.
  Load(c, Archive(Stream().prop("List.ColorTable", Binary(table)).raw(List({})).v));
  // Blue 0x11 and red 0x33 combine with red in the high byte: 0x330011.
  EXPECT_EQ(c.ColorTable[9], 0x330011u);
  EXPECT_EQ(c.Count(), 0);
}

TEST(ArchiveReader, DamagedArchivesFailWithTheirMessage) {
  const ByteVec good = Archive(List({Item(Stream().prop("Name", Text("A")).prop("Picture.Data", PictureData(Picture(2, 2, 1))).v)}));
  // Copies the good archive with one byte replaced. Offset 0 is the first header byte, 1 the byte
  // written as 10, and 11 the first signature byte.
  auto patched = [&](std::size_t at, std::uint8_t value) {
    ByteVec b = good;
    b[at] = value;
    return b;
  };
  const std::string stream = "Invalid stream format", dib = "DIB is invalid";
  ByteVec badDib = EncodeDib(Picture(2, 2, 1), 24, false, false);
  // The first byte of the bitmap header's size field becomes 50, so the header claims 50 bytes.
  badDib[0] = 50;
  const struct {
    const char* name;
    ByteVec bytes;
    std::string message;
  } cases[] = {
      {"empty file", {}, stream},
      {"not a resource", patched(0, 0xFE), stream},
      {"wrong resource version", patched(1, 11), stream},
      {"no signature", patched(11, 'X'), stream},
      {"resource name of 76 characters",
       [&] { ByteVec b = good; b.insert(b.begin() + 4, 75, 'N'); return b; }(), stream},
      {"name given as a number", Archive(List({Item(Stream().prop("Name", Int8(1)).v)})), stream},
      {"flag given as a number", Archive(List({Item(Stream().prop("Transparent", Int8(1)).v)})), stream},
      {"unknown colour name", Archive(List({Item(Stream().prop("TransparentColor", Ident("clSunset")).v)})), stream},
      {"unknown tag", Archive(List({Item(Stream().prop("Tag", {99}).v)})), stream},
      {"binary longer than the file", Archive(List({Item(Stream().prop("Picture.Data", Stream().u8({10}).u32(1u << 30).v).v)})), stream},
      {"item without list begin", Archive(Stream().str("List").u8({14, 2, 0, 2, 0, 0}).v), stream},
      {"short colour table", Archive(Stream().prop("List.ColorTable", Binary(ByteVec(1000))).v), stream},
      {"child object", [] { ByteVec b = Archive({}); b.back() = 0x54; return b; }(), stream},
      {"picture of another class", Archive(List({Item(Stream().prop("Picture.Data", Binary(Stream().str("TBitmap").u8({0, 0}).v)).v)})), dib},
      {"bitmap header of 50 bytes", Archive(List({Item(Stream().prop("Picture.Data", Binary(Stream().str("TDIB").raw(badDib).v)).v)})), dib},
  };
  // Every case must throw std::runtime_error or a type derived from it, with exactly the expected
  // message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPictureCollection collection;
    try {
      Load(collection, c.bytes);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // Inserting at offset 4 lands before the name's terminator. 74 extra 'N's plus "X" make a
  // 75-character name, which loads, while 75 extra (76 characters) fail above.
  ByteVec longestName = good;
  longestName.insert(longestName.begin() + 4, 74, 'N');
  TPictureCollection collection;
  EXPECT_NO_THROW(Load(collection, longestName));
}

TEST(ArchiveReader, EveryTruncationFailsCleanly) {
  // A real archive with an 8-bit run-length item and a 16-bit item, so truncation hits every part
  // of the format.
  const ByteVec good = EncodeDxgArchive({{.name = "A", .picture = Picture(3, 3, 0x010203), .bitsPerPixel = 8, .rle = true},
                                         {.name = "B", .picture = Picture(2, 1, 7), .bitsPerPixel = 16}});
  // Every prefix, from 0 bytes to one byte short of the whole archive, must throw; none may load.
  for (std::size_t size = 0; size < good.size(); ++size) {
    TPictureCollection c;
    EXPECT_THROW(c.LoadArchiveFromMemory(good.data(), size), std::runtime_error) << "size " << size;
  }
}

TEST(ArchiveReader, ManyLargeRunLengthPicturesCannotExhaustMemory) {
  // Each picture is 4096 x 4096 from a handful of bytes; the archive's total is capped.
  ByteVec dib = Stream().u32(40).u32(4096).u32(4096).u8({1, 0, 8, 0}).u32(1).u32(0).u32(0).u32(0).u32(1).u32(0).v;
  dib.insert(dib.end(), {0, 0, 0, 0, 0, 1});  // one black colour, end of bitmap
  const ByteVec item = Item(Stream().prop("Picture.Data", Binary(Stream().str("TDIB").raw(dib).v)).v);
  TPictureCollection c;
  // One such picture fits within the cap.
  EXPECT_NO_THROW(Load(c, Archive(List({item}))));
  try {
    // Three in one archive exceed the total and fail as a graphic error. The collection already
    // holds the item from the previous load.
    Load(c, Archive(List({item, item, item})));
    FAIL() << "loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "DIB is invalid");
  }
}

TEST(ArchiveReader, FailedLoadKeepsTheItemsThere) {
  TPictureCollection c;
  Load(c, Archive(List({Item(Stream().prop("Name", Text("Kept")).v)})));
  TPictureCollectionItem& kept = c.FindByName("Kept");
  // The first item is valid, but the second gives its name as a number, so the load fails midway.
  const ByteVec bad = Archive(List({Item(Stream().prop("Name", Text("New")).v), Item(Stream().prop("Name", Int8(0)).v)}));
  EXPECT_THROW(Load(c, bad), EReadError);
  ASSERT_EQ(c.Count(), 1);
  // The same object is still there at the same address: a failed load leaves the previous items
  // untouched.
  EXPECT_EQ(&c.FindByName("Kept"), &kept);
}

TEST(ArchiveReader, MissingFileFailsWithTheSystemsReason) {
  TPictureCollection c;
  try {
    c.LoadArchive("/nonexistent/Data/MenuImgs.dxg");
    FAIL() << "loaded";
  } catch (const EFOpenError& e) {
    // The message must contain the system's text for ENOENT, not just a generic failure.
    EXPECT_NE(std::string(e.what()).find(std::strerror(ENOENT)), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tw
