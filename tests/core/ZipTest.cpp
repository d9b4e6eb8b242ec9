/*
 * Builds zip archives in memory with ZipWriter and reads them back with ZipReader, checking both
 * the entries and the raw header fields. The path is nearly the same throughout: archiveOf turns
 * entries into a byte string, layoutOf finds the records inside it, the get and put helpers read
 * or patch little-endian fields at fixed offsets, and readAll shows what the reader makes of the
 * result. Damaged and oversized archives are made by patching a good one, so each change stands
 * alone. nextFile signals the end and a refusal alike, with a null buffer and size 0, so refusals
 * are told apart by how many entries came before.
 */
#include "core/codec/ZipReader.h"
#include "core/codec/ZipWriter.h"
#include "core/time/Clock.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// One file to write or one file read back. A level of -1 stands for no choice by the test. readAll
// leaves it at -1, since the reader hands out only name and bytes, so compare those two fields
// rather than whole entries.
struct Entry {
    std::string name;
    std::string bytes;
    int level = -1;
};

// Writes the entries in order and returns the finished archive. The checks are EXPECT, as ASSERT
// cannot be used in a function that returns a value; a failed finish therefore yields an empty
// string, and the caller goes on with it. The string is built with an explicit size because
// archives contain zero bytes.
std::string archiveOf(const std::vector<Entry>& entries)
{
    ZipWriter writer;
    for (const auto& e : entries)
        EXPECT_TRUE(writer.addFile(e.name, e.bytes.data(), e.bytes.size(), e.level)) << e.name;
    std::size_t size = 0;
    ZipBytes bytes = writer.finish(size);
    EXPECT_TRUE(bytes);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : std::string();
}

// Every entry the reader yields, in order, until it yields none.
std::vector<Entry> readAll(const std::string& archive)
{
    ZipReader reader(archive.data(), archive.size());
    std::vector<Entry> out;
    // The bound keeps a reader that never reports the end from hanging the test run. It also means
    // that an archive of more than 100 entries would come back cut to 100.
    for (int guard = 0; guard < 100; ++guard) {
        // Starts at a value other than 0, so the check below proves that nextFile itself reset the
        // size when it returned no entry.
        std::size_t size = 123;
        std::string name;
        ZipBytes bytes = reader.nextFile(size, name);
        if (!bytes) {
            EXPECT_EQ(size, 0u);
            break;
        }
        out.push_back({name, std::string(reinterpret_cast<const char*>(bytes.get()), size)});
    }
    return out;
}

// Reads four bytes, lowest first, by starting at the highest: 50 4b 05 06 gives 0x06054b50. The
// cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the other bits. An
// offset past the end makes at() throw, which fails the test instead of reading outside the
// string.
std::uint32_t get32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s.at(at + static_cast<std::size_t>(i)));
    return v;
}

// The same byte order for two-byte fields: 08 00 gives 8.
std::uint16_t get16(const std::string& s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s.at(at)) |
                                      (static_cast<unsigned char>(s.at(at + 1)) << 8));
}

// Overwrites four bytes in place, lowest first, and never grows the string; an offset too near the
// end throws from at().
void put32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.at(at + static_cast<std::size_t>(i)) = static_cast<char>((v >> (8 * i)) & 0xff);
}

// The eight-byte form, needed for the sizes, counts and offsets of the Zip64 records.
void put64(std::string& s, std::size_t at, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        s.at(at + static_cast<std::size_t>(i)) = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Where the records of an archive without comment lie.
struct Layout {
    std::size_t endRecord = 0;
    std::vector<std::size_t> central; // central directory entries
    std::vector<std::size_t> local;   // their local headers
};

// Goes from the end of the archive to its start: the end record gives the directory's offset and
// entry count, and each directory entry gives the offset of its local header. The end record is 22
// bytes when there is no archive comment, so in a 200-byte archive it starts at 178. The signature
// checks catch a wrong step, but the walk goes on after them, so pass only an intact archive.
Layout layoutOf(const std::string& zip)
{
    Layout l;
    l.endRecord = zip.size() - 22;
    EXPECT_EQ(get32(zip, l.endRecord), 0x06054b50u);
    std::size_t at = get32(zip, l.endRecord + 16);
    for (unsigned i = 0; i < get16(zip, l.endRecord + 10); ++i) {
        EXPECT_EQ(get32(zip, at), 0x02014b50u);
        l.central.push_back(at);
        l.local.push_back(get32(zip, at + 42));
        // A directory entry has 46 fixed bytes, then name, extra field and comment, whose lengths
        // stand at 28, 30 and 32. With a 5-byte name and nothing else the next entry starts 51
        // bytes on.
        at += 46u + get16(zip, at + 28) + get16(zip, at + 30) + get16(zip, at + 32);
    }
    return l;
}

// Gives 768 bytes in which each byte value occurs three times, zero included. As 7 is odd, i * 7
// modulo 256 hits all 256 values in a round; the round number shifts the sequence, so round 0
// starts 0, 7, 14 and round 1 starts 1, 8, 15.
std::string binaryBytes()
{
    std::string s;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 256; ++i)
            s += static_cast<char>((i * 7 + round) & 0xff);
    return s;
}

} // namespace

TEST(ZipWriter, RoundTripKeepsOrderNamesAndBytes)
{
    const std::vector<Entry> entries = {
        {"game.xml", "<Save save_version=\"2\"/>\n"},
        {"empty.json", ""},
        {"binary.dat", binaryBytes()},
        {"stored.txt", "level 0 still deflates", 0},
        {"best.txt", std::string(100000, 'x') + "end", 9},
        {"odd-level.txt", "levels outside 0..9 take the default", 42},
        {std::string(300, 'n') + ".xml", "a name past 255 bytes is kept whole"},
    };
    const std::vector<Entry> back = readAll(archiveOf(entries));
    // Must stop the test on a mismatch, because the loop below indexes back with the positions of
    // entries.
    ASSERT_EQ(back.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back[i].name, entries[i].name) << i;
        EXPECT_EQ(back[i].bytes, entries[i].bytes) << entries[i].name;
    }
}

// General purpose bit 11 says the name is UTF-8; without it readers take the name as
// code page 437 and show other letters.
TEST(ZipWriter, MarksUtf8NamesInBothHeaders)
{
    struct Case {
        std::string name;
        bool utf8Flag;
    };
    const Case cases[] = {
        {"plain.xml", false},
        {"caf\xc3\xa9.json", true},
        {"\xe6\x97\xa5\xe6\x9c\xac.xml", true},
        {"emoji\xf0\x9f\x98\x80.txt", true},
        {"latin1-caf\xe9.xml", false},   // not UTF-8: left unmarked
        {"overlong\xc0\xaf.xml", false}, // an overlong "/" is not UTF-8
        {"surrogate\xed\xa0\x80.xml", false},
        {"cut\xe6\x97", false},
    };
    std::vector<Entry> entries;
    for (const Case& c : cases)
        entries.push_back({c.name, "bytes of " + c.name});
    const std::string zip = archiveOf(entries);
    const Layout l = layoutOf(zip);
    ASSERT_EQ(l.central.size(), std::size(cases));
    const std::vector<Entry> back = readAll(zip);
    ASSERT_EQ(back.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::uint16_t bit = 1u << 11;
        // The flags lie at 8 in the directory entry but at 6 in the local header, because only the
        // directory entry has the two-byte "made by" version in front of them.
        EXPECT_EQ((get16(zip, l.central[i] + 8) & bit) != 0, cases[i].utf8Flag) << "central directory";
        EXPECT_EQ((get16(zip, l.local[i] + 6) & bit) != 0, cases[i].utf8Flag) << "local header";
        // Made on Unix as a plain rw-r--r-- file when marked, else MS-DOS with no attributes.
        EXPECT_EQ(get16(zip, l.central[i] + 5) & 0xff, cases[i].utf8Flag ? 3 : 0);
        // Unix keeps the file mode in the upper 16 bits of the external attributes; octal 0100644
        // is a regular file with mode 644.
        EXPECT_EQ(get32(zip, l.central[i] + 38), cases[i].utf8Flag ? 0100644u << 16 : 0u);
        EXPECT_EQ(back[i].name, cases[i].name);
        EXPECT_EQ(back[i].bytes, "bytes of " + cases[i].name);
    }

    // The listing tool shows the names as written, where it is installed.
    if (std::system("command -v unzip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "unzip is not installed";
    const testsupport::TempDir dir;
    const std::string path = (dir.path() / "names.zip").string();
    testsupport::writeFileBytes(path, archiveOf({{"plain.xml", "a"}, {"caf\xc3\xa9.json", "b"}}));
    // The locale is set for this one command, so that unzip prints the UTF-8 name as it is instead
    // of replacing letters the test machine's own locale lacks.
    FILE* pipe = popen(("LC_ALL=C.UTF-8 unzip -l '" + path + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char buffer[256];
    // Reads until the pipe is empty before pclose, so unzip can finish writing and its exit status
    // tells about the listing alone.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        listing.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << listing;
    // The blank before and the newline after pin the whole name at the end of a row; a longer name
    // that merely contains this one would not match.
    EXPECT_NE(listing.find(" plain.xml\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" caf\xc3\xa9.json\n"), std::string::npos) << listing;
}

TEST(ZipReader, TwoEntriesThenNone)
{
    const std::string zip = archiveOf({{"a.xml", "first"}, {"b.json", "{\"second\":2}"}});
    ZipReader reader(zip.data(), zip.size());
    std::size_t size = 0;
    std::string name;
    ZipBytes first = reader.nextFile(size, name);
    ASSERT_TRUE(first);
    EXPECT_EQ(name, "a.xml");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first.get()), size), "first");
    ZipBytes second = reader.nextFile(size, name);
    ASSERT_TRUE(second);
    EXPECT_EQ(name, "b.json");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(second.get()), size), "{\"second\":2}");
    EXPECT_FALSE(reader.nextFile(size, name));
    EXPECT_EQ(size, 0u);
    // Asking again after the end must still give nothing, rather than start over or fail.
    EXPECT_FALSE(reader.nextFile(size, name));
}

// A null buffer means "no more entries", so an empty file has to come with a real buffer and size
// 0. Otherwise a loop such as readAll would stop at the first empty file and lose those behind it.
TEST(ZipReader, EmptyEntryHasABufferAndSizeZero)
{
    const std::string zip = archiveOf({{"empty.xml", ""}});
    ZipReader reader(zip.data(), zip.size());
    std::size_t size = 99;
    std::string name;
    ZipBytes bytes = reader.nextFile(size, name);
    EXPECT_TRUE(bytes);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(name, "empty.xml");
}

TEST(ZipWriter, FinishOnceThenNothing)
{
    ZipWriter writer;
    ASSERT_TRUE(writer.addFile("a.xml", "a", 1));
    std::size_t size = 0;
    ZipBytes bytes = writer.finish(size);
    ASSERT_TRUE(bytes);
    // An archive without entries is just the 22-byte end record, so a larger size shows that the
    // entry went in.
    EXPECT_GT(size, 22u);
    EXPECT_FALSE(writer.addFile("b.xml", "b", 1));
    // The 7 must be overwritten: a second finish returns no bytes and also sets the size to 0.
    std::size_t again = 7;
    EXPECT_FALSE(writer.finish(again));
    EXPECT_EQ(again, 0u);
}

// A null pointer is refused only when it comes with a length. Null with length 0 is a valid empty
// file. The refusal must leave no half-written entry behind, which is why exactly the two accepted
// entries are read back.
TEST(ZipWriter, RefusesMissingBytesWithoutSpoilingTheArchive)
{
    ZipWriter writer;
    EXPECT_FALSE(writer.addFile("null.xml", nullptr, 5));
    EXPECT_TRUE(writer.addFile("null-empty.xml", nullptr, 0));
    EXPECT_TRUE(writer.addFile("ok.xml", "ok", 2));
    std::size_t size = 0;
    ZipBytes bytes = writer.finish(size);
    ASSERT_TRUE(bytes);
    const auto back = readAll(std::string(reinterpret_cast<char*>(bytes.get()), size));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, "null-empty.xml");
    EXPECT_EQ(back[1].bytes, "ok");
}

TEST(ZipWriter, DestroyedUnfinishedDiscardsTheArchive)
{
    // Leak checkers catch a writer that forgets its open archive.
    ZipWriter writer;
    EXPECT_TRUE(writer.addFile("a.xml", "a", 1));
}

TEST(ZipWriter, EntriesAreDeflatedAndStampedWithTheClock)
{
    // Has to exist before the archive is made, although nothing passes it on: the stamp checked
    // below is this time. The value is in milliseconds, while now further down is the same moment
    // in seconds.
    ManualClock clock(1'700'000'000'000);
    const std::string zip = archiveOf({{"a.xml", std::string(1000, 'a')}});
    const Layout l = layoutOf(zip);
    ASSERT_EQ(l.central.size(), 1u);
    EXPECT_EQ(get16(zip, l.central[0] + 10), 8); // deflate
    // The compressed size at 20 must be below the 1000 bytes of input, so the method field alone
    // is not taken as proof of compression.
    EXPECT_LT(get32(zip, l.central[0] + 20), 1000u);

    const std::time_t now = 1'700'000'000;
    std::tm local{};
    // DOS stamps carry no time zone and hold local time, so the expected fields are worked out in
    // the zone of the machine that runs the test.
    localtime_r(&now, &local);
    const unsigned dosTime = get16(zip, l.central[0] + 12);
    const unsigned dosDate = get16(zip, l.central[0] + 14);
    // The DOS time packs the hour into the top 5 bits, the minute into the next 6 and the seconds,
    // halved, into the last 5.
    EXPECT_EQ(dosTime >> 11, static_cast<unsigned>(local.tm_hour));
    EXPECT_EQ((dosTime >> 5) & 63, static_cast<unsigned>(local.tm_min));
    // Seconds are stored in steps of two, so 21 would be kept as 10 and read as 20. The expected
    // value is rounded down the same way.
    EXPECT_EQ((dosTime & 31) * 2, static_cast<unsigned>(local.tm_sec / 2 * 2));
    // DOS years count from 1980 and tm_year from 1900, so 2023 is 43 on the left and 123 on the
    // right. Months start at 1 in the DOS date but at 0 in tm_mon.
    EXPECT_EQ(1980 + (dosDate >> 9), static_cast<unsigned>(local.tm_year + 1900));
    EXPECT_EQ((dosDate >> 5) & 15, static_cast<unsigned>(local.tm_mon + 1));
    EXPECT_EQ(dosDate & 31, static_cast<unsigned>(local.tm_mday));
}

struct NotAnArchive {
    const char* name;
    std::string bytes;
};

TEST(ZipReader, RefusesBytesThatAreNotAnArchive)
{
    // Two of these are well-formed archives with nothing in them: the lone end record is 4 + 18 =
    // 22 bytes and declares zero entries, just as archiveOf({}) does. The caller sees the same
    // result as for plain text.
    const std::vector<NotAnArchive> cases = {
        {"nothing", ""},
        {"text", "this is not a zip archive at all"},
        {"lone end record", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
        {"archive without entries", archiveOf({})},
        {"local header only", std::string("PK\x03\x04", 4) + std::string(60, '\x01')},
    };
    for (const auto& c : cases) {
        ZipReader reader(c.bytes.data(), c.bytes.size());
        std::size_t size = 5;
        // Filled beforehand to show that a refusal sets the size to 0 but leaves the name
        // untouched.
        std::string name = "kept";
        EXPECT_FALSE(reader.nextFile(size, name)) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_EQ(name, "kept") << c.name;
    }
    // The length claims 10 bytes, so the reader has to refuse because of the null pointer and must
    // not look at the data.
    ZipReader null(nullptr, 10);
    std::size_t size = 0;
    std::string name;
    EXPECT_FALSE(null.nextFile(size, name));
}

// A damaged archive must never hand out an entry with wrong bytes as a good one.
struct Damage {
    const char* name;
    // Edits its own copy of the archive in place. It is a plain function pointer, so the lambdas
    // in the table cannot capture anything and must find their offsets through layoutOf.
    void (*apply)(std::string& zip);
    std::size_t goodEntries; // entries still read before the damage stops the reader
};

const Damage kDamages[] = {
    {"CRC flipped in both headers of the second entry",
     [](std::string& zip) {
         // Both copies of the CRC get the same flip, at 16 in the directory entry and at 14 in the
         // local header. The headers still agree with each other, so only a CRC taken over the
         // inflated bytes can expose it.
         const Layout l = layoutOf(zip);
         zip[l.central[1] + 16] ^= 0x01;
         zip[l.local[1] + 14] ^= 0x01;
     },
     1},
    {"CRC flipped in the central directory only", [](std::string& zip) { zip[layoutOf(zip).central[1] + 16] ^= 0x01; },
     1},
    {"payload byte flipped in a stored block",
     [](std::string& zip) {
         // The data follows the 30 fixed bytes of the local header, the name and the extra field.
         // At data + 10 lies text byte 5, the "e" of "second", which becomes "E". The stream still
         // inflates to the right length, so the CRC has to catch it.
         const Layout l = layoutOf(zip);
         const std::size_t data = l.local[1] + 30 + get16(zip, l.local[1] + 26) + get16(zip, l.local[1] + 28);
         zip[data + 10] ^= 0x20; // past the 5-byte stored-block header, inside the text
     },
     1},
    {"declared size one byte larger in both headers",
     [](std::string& zip) {
         // The text has 35 bytes and both headers now say 36, so the shortfall shows only once the
         // data is inflated.
         const Layout l = layoutOf(zip);
         put32(zip, l.central[1] + 24, get32(zip, l.central[1] + 24) + 1);
         put32(zip, l.local[1] + 22, get32(zip, l.local[1] + 22) + 1);
     },
     1},
    {"declared size one byte smaller in both headers",
     [](std::string& zip) {
         // Now both say 34 for 35 bytes. The reader must not hand out the first 34 as a complete
         // file.
         const Layout l = layoutOf(zip);
         put32(zip, l.central[1] + 24, get32(zip, l.central[1] + 24) - 1);
         put32(zip, l.local[1] + 22, get32(zip, l.local[1] + 22) - 1);
     },
     1},
    {"declared size one byte smaller in the central directory only",
     [](std::string& zip) {
         const Layout l = layoutOf(zip);
         put32(zip, l.central[1] + 24, get32(zip, l.central[1] + 24) - 1);
     },
     1},
    {"declared size of 4 GiB", [](std::string& zip) { put32(zip, layoutOf(zip).central[0] + 24, 0xfffffff0u); }, 0},
    {"declared size just past the entry cap",
     [](std::string& zip) {
         // The smallest size that has to be refused. The damage is in entry 0, so nothing is read
         // at all.
         put32(zip, layoutOf(zip).central[0] + 24, static_cast<std::uint32_t>(ZipReader::kMaxEntrySize + 1));
     },
     0},
    {"truncated by one byte", [](std::string& zip) { zip.pop_back(); }, 0},
    {"truncated to half", [](std::string& zip) { zip.resize(zip.size() / 2); }, 0},
    {"end record cut off", [](std::string& zip) { zip.resize(zip.size() - 22); }, 0},
    {"central directory entry of the second entry cut short",
     [](std::string& zip) {
         // The end record stays; the directory it points to is damaged after the first entry.
         const Layout l = layoutOf(zip);
         // Breaks the first letter of the entry's "PK" signature, while the entry count in the end
         // record still promises two.
         zip[l.central[1]] = 'X';
     },
     1},
};

TEST(ZipReader, RefusesDamagedArchives)
{
    // Level 0 for the second entry matters: it puts the text into a stored block, and the case
    // that flips a payload byte counts on finding the text there unchanged.
    const std::string good = archiveOf(
        {{"first.xml", "the first entry stays readable"}, {"second.txt", "the second entry is the damaged one", 0}});
    // Shows that both entries read well before any damage, so a lower count below comes from the
    // damage.
    ASSERT_EQ(readAll(good).size(), 2u);
    for (const auto& d : kDamages) {
        std::string zip = good;
        d.apply(zip);
        const auto back = readAll(zip);
        EXPECT_EQ(back.size(), d.goodEntries) << d.name;
        if (!back.empty()) {
            EXPECT_EQ(back[0].name, "first.xml") << d.name;
            EXPECT_EQ(back[0].bytes, "the first entry stays readable") << d.name;
        }
    }
}

TEST(ZipReader, DeclaredEntryCountIsCapped)
{
    // Rewrite the end as a Zip64 end record declaring more entries than the cap.
    std::string zip = archiveOf({{"a.xml", "a"}});
    const Layout l = layoutOf(zip);
    const std::uint32_t cdSize = get32(zip, l.endRecord + 12);
    const std::uint32_t cdOffset = get32(zip, l.endRecord + 16);
    // Drops the ordinary end record, so the Zip64 record begins exactly where it stood.
    zip.resize(l.endRecord);
    const std::size_t zip64End = zip.size();
    std::string record(56, '\0');
    put32(record, 0, 0x06064b50u);
    // This size leaves out the signature and the size field itself: 56 - 4 - 8 = 44.
    put64(record, 4, 44);
    // Version 4.5, the first with Zip64, as both the version made by and the version needed.
    record[12] = 45;
    record[14] = 45;
    // The entry count is stored twice, for this disk and for the whole archive, and both must
    // agree.
    put64(record, 24, ZipReader::kMaxEntries + 1);
    put64(record, 32, ZipReader::kMaxEntries + 1);
    put64(record, 40, cdSize);
    put64(record, 48, cdOffset);
    std::string locator(20, '\0');
    put32(locator, 0, 0x07064b50u);
    // The locator holds the offset of the Zip64 record, counted from the start of the archive.
    put64(locator, 8, zip64End);
    put32(locator, 16, 1);
    std::string end(22, '\0');
    put32(end, 0, 0x06054b50u);
    // All ones in the old fields sends the reader to the Zip64 record. This one write covers both
    // 16-bit counts, at 8 and at 10.
    put32(end, 8, 0xffffffffu);
    put32(end, 12, 0xffffffffu);
    put32(end, 16, 0xffffffffu);
    // The order is fixed: readers look for the locator in the 20 bytes right before the end
    // record, and zip64End is valid only if the record comes first.
    zip += record + locator + end;
    EXPECT_TRUE(readAll(zip).empty());

    // The same record declaring the true count opens: the rewrite itself is sound.
    std::string honest = zip;
    put64(honest, zip64End + 24, 1);
    put64(honest, zip64End + 32, 1);
    const auto back = readAll(honest);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].bytes, "a");
}

TEST(ZipReader, SizeCapsRefuseEntriesThatWouldReadFine)
{
    // Zeros keep the archives small; the entries are sound, only too large.
    const std::string half(static_cast<std::size_t>(ZipReader::kMaxTotalSize / 2 + 1), '\0');
    const std::string zip = archiveOf({{"a.bin", half}, {"b.bin", half}});
    ZipReader reader(zip.data(), zip.size());
    std::size_t size = 0;
    std::string name;
    EXPECT_TRUE(reader.nextFile(size, name));
    EXPECT_EQ(size, half.size());
    EXPECT_FALSE(reader.nextFile(size, name)) << "together past the total cap";

    const std::string tooLarge(static_cast<std::size_t>(ZipReader::kMaxEntrySize + 1), '\0');
    EXPECT_TRUE(readAll(archiveOf({{"big.bin", tooLarge}})).empty()) << "one entry past the entry cap";
}

// A caller's tighter caps refuse an entry from its declared size, before it is inflated,
// and cap the entry count when the archive is opened.
TEST(ZipReader, CallerLimitsAreCheckedBeforeInflating)
{
    // In order: bytes per entry, bytes in total, number of entries.
    const ZipReader::Limits limits{1000, 1500, 2};
    const std::string fits(1000, 'a');
    const std::string zip = archiveOf({{"a.bin", fits}, {"b.bin", std::string(1001, 'b')}});
    {
        ZipReader reader(zip.data(), zip.size(), limits);
        std::size_t size = 0;
        std::string name;
        EXPECT_TRUE(reader.nextFile(size, name));
        EXPECT_EQ(size, fits.size());
        // Capturing starts after the good read, so the log holds only what the refusal prints.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(reader.nextFile(size, name));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("\"b.bin\" declares 1001 bytes, more than the 1000 allowed"), std::string::npos) << log;
    }
    {
        // 501 bytes are well within the entry limit, but 1000 + 501 = 1501 passes the total of
        // 1500 by one.
        const std::string two = archiveOf({{"a.bin", fits}, {"b.bin", std::string(501, 'b')}});
        ZipReader reader(two.data(), two.size(), limits);
        std::size_t size = 0;
        std::string name;
        EXPECT_TRUE(reader.nextFile(size, name));
        EXPECT_FALSE(reader.nextFile(size, name)) << "together past the caller's total";
    }
    // Three tiny entries against a limit of two: the sizes are fine, and yet not even the first
    // entry is given out.
    const std::string three = archiveOf({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    {
        ZipReader reader(three.data(), three.size(), limits);
        std::size_t size = 0;
        std::string name;
        EXPECT_FALSE(reader.nextFile(size, name)) << "more entries than the caller's cap";
    }
    // Limits above the reader's own caps are held to them.
    const std::string tooLarge(static_cast<std::size_t>(ZipReader::kMaxEntrySize + 1), '\0');
    const std::string big = archiveOf({{"big.bin", tooLarge}});
    ZipReader reader(big.data(), big.size(), ZipReader::Limits{~std::uint64_t{0}, ~std::uint64_t{0}, 3});
    std::size_t size = 0;
    std::string name;
    EXPECT_FALSE(reader.nextFile(size, name));
    // Without caller limits the same archive reads in full, so the refusal above came from the
    // count.
    EXPECT_EQ(readAll(three).size(), 3u);
}
