// Decodes every file of the BMP corpus kept beside this test (corpus/). Good files must match
// their reference pictures; questionable files must match too, except the few kinds this reader
// refuses on purpose; bad files must be refused or decoded without crashing, reading outside the
// file or allocating more than the file justifies.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bmp/bmp_reader.h"
#include "reference_picture.h"

namespace platform {
namespace {

const std::string kCorpus = BMP_CORPUS_DIR;
// The reader's cap on a decoded picture: 2^24 pixels.
constexpr std::size_t kMaxDecodedPixels = std::size_t{1} << 24;

struct CorpusFile {
  std::string file;       // relative to the corpus, e.g. "g/pal8.bmp"
  std::string reference;  // relative to ref/, empty when there is none
};

// Names the file in test output.
void PrintTo(const CorpusFile& entry, std::ostream* out) { *out << entry.file; }

std::vector<CorpusFile> ReadManifest() {
  std::vector<CorpusFile> files;
  std::ifstream manifest(kCorpus + "/MANIFEST.tsv");
  std::string line;
  std::getline(manifest, line);  // column names
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    CorpusFile entry;
    if (!std::getline(fields, entry.file, '\t') || !std::getline(fields, entry.reference)) continue;
    if (entry.reference == "-") entry.reference.clear();
    files.push_back(entry);
  }
  return files;
}

std::vector<CorpusFile> ManifestPart(char directory) {
  std::vector<CorpusFile> part;
  for (const CorpusFile& entry : ReadManifest()) {
    if (entry.file.size() > 2 && entry.file[0] == directory && entry.file[1] == '/') part.push_back(entry);
  }
  return part;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TestName(const ::testing::TestParamInfo<CorpusFile>& info) {
  std::string name = info.param.file.substr(0, info.param.file.size() - 4);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }

// Compares a decoded bitmap with its reference picture, channel by channel within tolerance.
// Pixels that the decoder leaves fully transparent (RLE gaps, alpha 0) are compared on their
// colour only, and only where the reference is opaque.
::testing::AssertionResult MatchesReference(const DecodedBitmap& bitmap,
                                            const testing::ReferencePicture& picture, int tolerance) {
  if (bitmap.width != picture.width || bitmap.height != picture.height) {
    return ::testing::AssertionFailure() << "size " << bitmap.width << " x " << bitmap.height
                                         << ", reference " << picture.width << " x " << picture.height;
  }
  int mismatches = 0;
  std::ostringstream report;
  for (std::uint32_t y = 0; y < bitmap.height; ++y) {
    for (std::uint32_t x = 0; x < bitmap.width; ++x) {
      const std::uint32_t ours = bitmap.pixels[std::size_t{y} * bitmap.width + x];
      const std::uint32_t theirs = picture.pixels[std::size_t{y} * picture.width + x];
      const bool oursTransparent = (ours >> 24) == 0;
      if (oursTransparent && (theirs >> 24) != 0xFF) continue;
      bool same = true;
      for (int shift = oursTransparent ? 16 : 24; shift >= 0; shift -= 8) {
        if (std::abs(Channel(ours, shift) - Channel(theirs, shift)) > tolerance) same = false;
      }
      if (!same && ++mismatches <= 5) {
        report << std::hex << " (" << std::dec << x << ", " << y << "): 0x" << std::hex << ours << " vs 0x"
               << theirs << std::dec;
      }
    }
  }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " pixels differ, first:" << report.str();
}

// Decodes a corpus file from a buffer of exactly its size, so that a sanitizer build catches any
// read past its end.
bool DecodeCorpusFile(const CorpusFile& entry, DecodedBitmap* bitmap, std::string* reason,
                      std::vector<std::uint8_t>* bytes) {
  *bytes = ReadFile(kCorpus + "/" + entry.file);
  EXPECT_FALSE(bytes->empty()) << "cannot read " << entry.file;
  std::vector<std::uint8_t> exact(bytes->begin(), bytes->end());
  exact.shrink_to_fit();
  return DecodeBmp(exact, bitmap, reason);
}

void ExpectMatchesReference(const CorpusFile& entry, const DecodedBitmap& bitmap) {
  ASSERT_FALSE(entry.reference.empty()) << entry.file << " has no reference picture";
  testing::ReferencePicture picture;
  std::string why;
  ASSERT_TRUE(testing::ReadReferencePicture(kCorpus + "/ref/" + entry.reference, &picture, &why)) << why;
  // Channels of every width are widened to their nearest 8-bit levels, as the references are. The
  // 11-bit channels of one file were made from a finer picture than its 8-bit reference, and one
  // red level rounds the other way.
  const int tolerance = entry.file == "q/rgb32-111110.bmp" ? 1 : 0;
  EXPECT_TRUE(MatchesReference(bitmap, picture, tolerance)) << entry.file << " vs " << entry.reference;
}

TEST(BmpCorpus, ManifestListsFilesThatExist) {
  ASSERT_TRUE(std::filesystem::is_directory(kCorpus)) << "BMP corpus missing at " << kCorpus;
  const std::vector<CorpusFile> files = ReadManifest();
  ASSERT_FALSE(files.empty()) << "no entries in " << kCorpus << "/MANIFEST.tsv";
  for (char part : {'g', 'q', 'b'}) EXPECT_FALSE(ManifestPart(part).empty()) << "no " << part << "/ files";
  for (const CorpusFile& entry : files) {
    EXPECT_TRUE(std::filesystem::is_regular_file(kCorpus + "/" + entry.file)) << entry.file;
    if (!entry.reference.empty()) {
      EXPECT_TRUE(std::filesystem::is_regular_file(kCorpus + "/ref/" + entry.reference)) << entry.reference;
    }
  }
}

class GoodFile : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(GoodFile, DecodesToItsReference) {
  DecodedBitmap bitmap;
  std::string reason;
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(DecodeCorpusFile(GetParam(), &bitmap, &reason, &bytes)) << reason;
  ExpectMatchesReference(GetParam(), bitmap);
}

INSTANTIATE_TEST_SUITE_P(Corpus, GoodFile, ::testing::ValuesIn(ManifestPart('g')), TestName);

// The questionable files this reader refuses, each for the reason given.
const std::set<std::string> kRefusedQuestionable = {
    "q/pal1huffmsb.bmp",  // Huffman 1D compression (a fax format)
    "q/rgb24jpeg.bmp",    // embedded JPEG
    "q/rgb24png.bmp",     // embedded PNG
    "q/rgba64.bmp",       // 64 bits per pixel
};

class QuestionableFile : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(QuestionableFile, DecodesToItsReferenceOrIsRefusedOnPurpose) {
  DecodedBitmap bitmap;
  std::string reason;
  std::vector<std::uint8_t> bytes;
  const bool decoded = DecodeCorpusFile(GetParam(), &bitmap, &reason, &bytes);
  if (kRefusedQuestionable.count(GetParam().file) != 0) {
    EXPECT_FALSE(decoded);
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(bitmap.pixels.empty());
    return;
  }
  ASSERT_TRUE(decoded) << reason;
  ExpectMatchesReference(GetParam(), bitmap);
}

INSTANTIATE_TEST_SUITE_P(Corpus, QuestionableFile, ::testing::ValuesIn(ManifestPart('q')), TestName);

class BadFile : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(BadFile, IsRefusedOrDecodedWithinBounds) {
  DecodedBitmap bitmap;
  std::string reason;
  std::vector<std::uint8_t> bytes;
  if (!DecodeCorpusFile(GetParam(), &bitmap, &reason, &bytes)) {
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    EXPECT_TRUE(bitmap.pixels.empty());
    EXPECT_EQ(bitmap.width, 0u);
    return;
  }
  EXPECT_EQ(bitmap.pixels.size(), std::size_t{bitmap.width} * bitmap.height);
  EXPECT_LE(bitmap.pixels.size(), 64 * bytes.size());
  EXPECT_LE(bitmap.pixels.size(), kMaxDecodedPixels);
  if (!GetParam().reference.empty()) ExpectMatchesReference(GetParam(), bitmap);
}

INSTANTIATE_TEST_SUITE_P(Corpus, BadFile, ::testing::ValuesIn(ManifestPart('b')), TestName);

// Every file of the corpus cut short at many lengths: each cut copy is refused or decoded, never
// read past its end, and never decoded into more than the cut file can justify.
TEST(BmpCorpus, CutCopiesAreRefusedOrDecodedWithinBounds) {
  for (const CorpusFile& entry : ReadManifest()) {
    const std::vector<std::uint8_t> bytes = ReadFile(kCorpus + "/" + entry.file);
    for (std::size_t length = 0; length < bytes.size(); length += length < 160 ? 1 : 97) {
      const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
      DecodedBitmap bitmap;
      std::string reason;
      if (DecodeBmp(cut, &bitmap, &reason)) {
        EXPECT_LE(bitmap.pixels.size(), 64 * cut.size()) << entry.file << " cut to " << length;
        EXPECT_LE(bitmap.pixels.size(), kMaxDecodedPixels) << entry.file << " cut to " << length;
      } else {
        EXPECT_FALSE(reason.empty()) << entry.file << " cut to " << length;
      }
    }
  }
}

}  // namespace
}  // namespace platform
