// Parse and write speed of the game's Json document against RapidJSON (normal and
// in-situ parse) and nlohmann-json, on a ~1 MB data file and on many small event
// parameters.

#include "core/json/Json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Deterministic stand-in for Random, so every run measures the same text.
class Lcg {
public:
    // The unsigned multiply and add wrap modulo 2^32, which is what makes the sequence well
    // defined and repeatable. The shift drops the eight lowest bits, because in a generator with a
    // power-of-two modulus these repeat after very few steps; results therefore lie in 0 to
    // 16777215. From the starting state 12345 the first state is 87628868 and the first result
    // 342300.
    std::uint32_t next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // Gives 0 to n - 1; n must not be zero, since it is the divisor.
    std::uint32_t below(std::uint32_t n) { return next() % n; }

private:
    // The fixed start makes each new generator repeat the same sequence, so the large and the
    // small texts don't depend on which is built first.
    std::uint32_t m_state = 12345;
};

const char* const kWords[] = {"fire",   "water", "earth",    "air",    "steam",
                              "mud",    "lava",  "stone",    "sand",   "glass",
                              "swamp",  "life",  "bacteria", "plant",  "tree",
                              "forest", "bird",  "egg",      "dragon", "philosopher's stone",
                              "energy", "storm", "cloud",    "rain",   "sea"};

// The count is taken from the array itself, so words can be added freely, though that changes the
// generated texts and makes earlier timings incomparable. With the 25 words here, a first draw of
// 342300 gives index 0, "fire".
std::string word(Lcg& random)
{
    return kWords[random.below(sizeof kWords / sizeof kWords[0])];
}

// An array of element records like the game's data files: names, numbers, flags,
// nested objects and arrays, and texts with escapes.
std::string makeLargeDocument(std::size_t targetBytes)
{
    Lcg random;
    std::string text = "{\"version\":3,\"generated\":\"bench\",\"elements\":[";
    // The size is tested only before a record begins, so the last record is always finished and
    // the text ends somewhat above targetBytes. A target smaller than the header gives an empty
    // but valid elements array.
    for (int id = 0; text.size() < targetBytes; ++id) {
        if (id != 0) {
            text += ',';
        }
        // Kept in a variable because the same word returns in the description and in each
        // reaction's result.
        const std::string name = word(random);
        text += "{\"id\":" + std::to_string(id);
        text += ",\"name\":\"" + name + "_" + std::to_string(id) + "\"";
        text += ",\"group\":\"" + word(random) + "\"";
        text += ",\"score\":" + std::to_string(random.below(100000)) + "." + std::to_string(random.below(100));
        // Exercises sign, fraction and exponent together: a draw of 12 writes -12.25e-1, which is
        // -1.225.
        text += ",\"weight\":-" + std::to_string(random.below(1000)) + ".25e-1";
        text += std::string(",\"opened\":") + (random.below(2) ? "true" : "false");
        text += ",\"hint\":null";
        text += ",\"pos\":{\"x\":" + std::to_string(random.below(1024)) +
                ",\"y\":" + std::to_string(random.below(768)) + ",\"z\":0.5}";
        text += ",\"tags\":[\"" + word(random) + "\",\"" + word(random) + "\"," + std::to_string(random.below(9)) + "]";
        text += ",\"desc\":\"The \\\"" + name + "\\\" element.\\nFound in C:\\\\games\\\\data \\u00e9t\\u00e9\\t" +
                std::to_string(id) + "\"";
        text += ",\"reactions\":[";
        // Between one and three reactions, so the array is never empty and record lengths vary.
        const std::uint32_t reactions = 1 + random.below(3);
        for (std::uint32_t r = 0; r < reactions; ++r) {
            text += (r ? "," : "");
            text += "{\"a\":\"" + word(random) + "\",\"b\":\"" + word(random) + "\",\"result\":\"" + name +
                    "\",\"count\":" + std::to_string(1 + random.below(4)) + "}";
        }
        text += "]}";
    }
    text += "]}";
    return text;
}

const std::string& largeDocument()
{
    // Built once, on the first call, then shared. The benchmarks call this before their timed
    // loops, so the generation isn't measured.
    static const std::string text = makeLargeDocument(1 << 20);
    return text;
}

// Event parameters as the game sends them.
const std::vector<std::string>& smallDocuments()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> result;
        Lcg random;
        for (int i = 0; i < 1000; ++i) {
            // The five shapes take turns, giving 200 texts of each among the 1000.
            switch (i % 5) {
            case 0:
                result.push_back("{\"val\":0." + std::to_string(random.below(100)) + "}");
                break;
            case 1:
                result.push_back("{\"id\":\"com.x.y\",\"error\":\"text " + std::to_string(i) + "\"}");
                break;
            case 2:
                result.push_back("{\"aspect\":\"portrait\",\"element1\":\"" + word(random) + "\",\"element2\":\"" +
                                 word(random) + "\"}");
                break;
            case 3:
                // The number is written in quotes here, so parsers take the string path and not
                // the number path.
                result.push_back("{\"name\":\"chest\",\"stars\":\"" + std::to_string(random.below(50)) + "\"}");
                break;
            default:
                result.push_back("{\"name\":\"leaderboard.main\",\"score\":" + std::to_string(random.below(100000)) +
                                 "}");
                break;
            }
        }
        return result;
    }();
    return texts;
}

// Length of one pass over the small texts. The benchmarks multiply it by their iteration count,
// because one iteration parses the entire set.
std::size_t smallBytes()
{
    std::size_t total = 0;
    for (const std::string& text : smallDocuments()) {
        total += text.size();
    }
    return total;
}

// Large document: parse ---------------------------------------------------------------

void BM_LargeParse_Json(benchmark::State& state)
{
    const std::string& text = largeDocument();
    // Checked once before timing: a parser that stopped early at an error would otherwise report a
    // misleadingly short time.
    if (Json(text).hasError()) {
        state.SkipWithError("the generated document does not parse");
        return;
    }
    for (auto _ : state) {
        // The document lives for one round, so its destruction is timed along with the parse.
        Json doc(text);
        // Makes the result count as used, so the compiler can't drop the work that produced it.
        benchmark::DoNotOptimize(doc.root().node());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LargeParse_Json);

void BM_LargeParse_RapidJson(benchmark::State& state)
{
    const std::string& text = largeDocument();
    if (rapidjson::Document().Parse(text.c_str()).HasParseError()) {
        state.SkipWithError("the generated document does not parse");
        return;
    }
    for (auto _ : state) {
        rapidjson::Document doc;
        // The overload with a length reads up to that size and doesn't rely on the terminator.
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc.HasParseError());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LargeParse_RapidJson);

// In-situ parsing destroys its buffer, so each round copies the text first, as the
// game's own parser does.
void BM_LargeParse_RapidJsonInsitu(benchmark::State& state)
{
    const std::string& text = largeDocument();
    // One extra byte for the terminator, which ends the in-situ parse. Allocating outside the loop
    // leaves only the copy and the parse in the timing.
    std::vector<char> buffer(text.size() + 1);
    for (auto _ : state) {
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        rapidjson::Document doc;
        // The document's strings point into buffer, so buffer must outlive doc and may be
        // overwritten only after doc is gone; the declaration order ensures both.
        doc.ParseInsitu(buffer.data());
        benchmark::DoNotOptimize(doc.HasParseError());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LargeParse_RapidJsonInsitu);

void BM_LargeParse_Nlohmann(benchmark::State& state)
{
    const std::string& text = largeDocument();
    for (auto _ : state) {
        // No check beforehand is needed: parse throws on malformed text, so a failure can't pass
        // as a fast run.
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LargeParse_Nlohmann);

// Large document: write (compact) ---------------------------------------------------------

void BM_LargeWrite_Json(benchmark::State& state)
{
    Json doc(largeDocument());
    // Throughput is based on the text written, not the text parsed, as the two lengths can differ.
    // The variable sits outside the loop because out is gone by the time the rate is set.
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = doc.toString();
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LargeWrite_Json);

void BM_LargeWrite_RapidJson(benchmark::State& state)
{
    rapidjson::Document doc;
    doc.Parse(largeDocument().c_str());
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A fresh buffer each round keeps its growth in the measurement, comparable to the new
        // string in the other write benchmarks.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        bytes = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LargeWrite_RapidJson);

void BM_LargeWrite_Nlohmann(benchmark::State& state)
{
    const nlohmann::json doc = nlohmann::json::parse(largeDocument());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out = doc.dump();
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LargeWrite_Nlohmann);

// Many small event parameters: parse and read one member ------------------------------------

void BM_SmallParse_Json(benchmark::State& state)
{
    const auto& texts = smallDocuments();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            Json doc(text);
            benchmark::DoNotOptimize(doc.firstChild().node());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * smallBytes()));
    // An item is one small document, so the report also shows documents per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_SmallParse_Json);

void BM_SmallParse_RapidJson(benchmark::State& state)
{
    const auto& texts = smallDocuments();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            rapidjson::Document doc;
            doc.Parse(text.data(), text.size());
            // MemberBegin requires an object at the root, which holds for all five shapes of small
            // text.
            benchmark::DoNotOptimize(doc.MemberBegin());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * smallBytes()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_SmallParse_RapidJson);

void BM_SmallParse_RapidJsonInsitu(benchmark::State& state)
{
    const auto& texts = smallDocuments();
    // Must hold the longest small text and its terminator. That is the portrait shape with
    // "philosopher's stone" twice: 87 characters, 88 bytes with the terminator. Longer shapes or
    // words need this size checked again, as the copy below has no bound.
    std::vector<char> buffer(256);
    for (auto _ : state) {
        for (const std::string& text : texts) {
            std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
            rapidjson::Document doc;
            doc.ParseInsitu(buffer.data());
            benchmark::DoNotOptimize(doc.MemberBegin());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * smallBytes()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_SmallParse_RapidJsonInsitu);

void BM_SmallParse_Nlohmann(benchmark::State& state)
{
    const auto& texts = smallDocuments();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            nlohmann::json doc = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(doc.size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * smallBytes()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_SmallParse_Nlohmann);

// Many small event parameters: build in code and write ----------------------------------------

void BM_SmallBuildWrite_Json(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            Json doc;
            // The value is set through what add returns, so each member is created with its type
            // first and filled afterwards.
            doc.add("id", JsonType::String).setString("com.x.y");
            doc.add("error", JsonType::String).setString("text");
            doc.add("val", JsonType::Float).setFloat(0.55f);
            std::string out = doc.toString();
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 1000));
}
BENCHMARK(BM_SmallBuildWrite_Json);

void BM_SmallBuildWrite_RapidJson(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // The root must be made an object here, because a default document is null and
            // AddMember requires an object.
            rapidjson::Document doc(rapidjson::kObjectType);
            auto& allocator = doc.GetAllocator();
            // The key is a literal and is only referenced, while the value is copied into memory
            // from the document's allocator.
            doc.AddMember("id", rapidjson::Value("com.x.y", allocator), allocator);
            doc.AddMember("error", rapidjson::Value("text", allocator), allocator);
            doc.AddMember("val", 0.55f, allocator);
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            doc.Accept(writer);
            // Copied into a string so that this variant ends with the same kind of result as the
            // other two.
            std::string out(buffer.GetString(), buffer.GetSize());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 1000));
}
BENCHMARK(BM_SmallBuildWrite_RapidJson);

void BM_SmallBuildWrite_Nlohmann(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            nlohmann::json doc;
            // Indexing the null document with a key turns it into an object. The default object
            // type sorts its keys, so the output order is error, id, val.
            doc["id"] = "com.x.y";
            doc["error"] = "text";
            // Stored as a double, so the widened value is written: 0.550000011920929, not 0.55.
            doc["val"] = 0.55f;
            std::string out = doc.dump();
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 1000));
}
BENCHMARK(BM_SmallBuildWrite_Nlohmann);

} // namespace

// Supplies main, which runs the benchmarks registered above and accepts the library's command-line
// options, such as a name filter.
BENCHMARK_MAIN();
