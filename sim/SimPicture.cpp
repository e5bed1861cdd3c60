// The picture commands of the simulated instrument: FR0501 (geometry and
// mode), FR051 (readiness and total) and FR052 (one chunk of the palette and
// pixel stream). The picture is the profile graph of ProfilePicture, sent
// plain (mode 0) or with runs of 0xFF compressed (mode 1); mode 2 announces
// a picture without pixel data.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/Protocol.h"
#include "sim/CInstrument.h"
#include "sim/ProfilePicture.h"

namespace sim {
namespace {

// What the scenario says about the picture.
struct PictureSettings {
    int mode = 1;
    int width = 640;
    int height = 480;
    unsigned seed = 1;
    int notReady = 0;             // "not ready" answers before "ready"
    bool neverReady = false;
    std::vector<int> paletteChunks = {PALETTE_CHUNK};  // delivered counts, repeated
    std::vector<int> pixelChunks = {PIXEL_CHUNK};
    // Broken streams: a delivered count above the requested one, a
    // compressed stream ending in a lone 0xFF, runs past the buffer.
    bool oversizeCount = false;
    bool loneFF = false;
    bool overrun = false;
    int totalOverride = -1;       // announce this total instead
};

const PictureSettings& SettingsOf(const CInstrument& instrument)
{
    static const PictureSettings defaults;
    const auto& ext = instrument.GetScenario().extensions;
    const auto it = ext.find("picture");
    return it == ext.end() ? defaults : std::any_cast<const PictureSettings&>(it->second);
}

PictureSettings& SettingsIn(Scenario& scenario)
{
    auto& slot = scenario.extensions["picture"];
    if (!slot.has_value())
        slot = PictureSettings{};
    return std::any_cast<PictureSettings&>(slot);
}

// The stream the instrument sends: 64 palette bytes, then the pixel data in
// the picture's mode. Made once per connection.
struct PictureStream {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::size_t position = 0;
    std::size_t paletteChunk = 0;
    std::size_t pixelChunk = 0;
    int polls = 0;
    bool oversizeSent = false;
};

// The bytes of the stream for the scenario's settings. Rendering takes a
// few milliseconds, so streams are kept for the life of the process: every
// connection of a server meets the same picture without paying for it again.
std::shared_ptr<const std::vector<std::uint8_t>> StreamBytes(const PictureSettings& s, const Scenario& scenario)
{
    ProfileLabels labels;
    if (!scenario.itemValue.empty())
        labels.value = scenario.itemValue;
    if (!scenario.date.empty())
        labels.date = scenario.date;
    // An impossible size still gets a stream the host may ask for.
    const int width = std::clamp(s.width, 16, 4096);
    const int height = std::clamp(s.height, 16, 4096);
    const std::string key = std::to_string(s.mode) + "/" + std::to_string(width) + "/" + std::to_string(height) + "/"
                            + std::to_string(s.seed) + "/" + labels.value + "/" + labels.date + "/"
                            + (s.overrun ? "o" : "") + (s.loneFF ? "l" : "");
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;

    const ProfilePicture picture = RenderProfilePicture(width, height, labels, s.seed);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(picture.palette.begin(), picture.palette.end());
    if (s.mode == 0) {
        bytes->insert(bytes->end(), picture.pixels.begin(), picture.pixels.end());
    } else if (s.mode == 1) {
        const std::vector<std::uint8_t> runs = CompressRuns(picture.pixels);
        bytes->insert(bytes->end(), runs.begin(), runs.end());
        if (s.overrun) {
            bytes->push_back(0xFF);
            bytes->push_back(0xFF);
        }
        if (s.loneFF)
            bytes->push_back(0xFF);
    }
    cache.emplace(key, bytes);
    return bytes;
}

PictureStream& StreamOf(CInstrument& instrument)
{
    auto& slot = instrument.state["picture"];
    if (!slot.has_value()) {
        PictureStream stream;
        stream.bytes = StreamBytes(SettingsOf(instrument), instrument.GetScenario());
        slot = std::move(stream);
    }
    return std::any_cast<PictureStream&>(slot);
}

std::string Number(long value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%*ld", width, value);
    return text;
}

Reply PictureInfo(CInstrument& instrument, const Command& command)
{
    const PictureSettings& s = SettingsOf(instrument);
    Reply reply{StartReply(command, REPLY_FR0501, ECHO_LONG), {}};
    PutField(reply.bytes, 9, Number(s.mode, 1), 1);
    PutField(reply.bytes, 10, Number(s.width, 4), 4, Align::RIGHT);
    PutField(reply.bytes, 14, Number(s.height, 4), 4, Align::RIGHT);
    return reply;
}

Reply PictureReady(CInstrument& instrument, const Command& command)
{
    const PictureSettings& s = SettingsOf(instrument);
    PictureStream& stream = StreamOf(instrument);
    const bool ready = !s.neverReady && stream.polls >= s.notReady;
    ++stream.polls;
    Reply reply{StartReply(command, REPLY_FR051, ECHO_LONG), {}};
    PutField(reply.bytes, 9, ready ? "a" : "b", 1);
    PutField(reply.bytes, 10, "000", 3);
    const long total = s.totalOverride >= 0 ? s.totalOverride : static_cast<long>(stream.bytes->size());
    PutField(reply.bytes, 13, Number(total, 10), 10, Align::RIGHT);
    return reply;
}

Reply PictureChunk(CInstrument& instrument, const Command& command)
{
    const PictureSettings& s = SettingsOf(instrument);
    PictureStream& stream = StreamOf(instrument);
    // "052", two blanks, the requested count in two digits.
    int requested = 0;
    if (command.text.size() >= 7)
        requested = std::atoi(command.text.substr(5, 2).c_str());
    requested = std::clamp(requested, 0, 99);

    // The palette and the pixel data are separate sections: a chunk never
    // spans both, as the host reads them with separate requests.
    const bool inPalette = stream.position < std::size_t{PICTURE_HEADER_BYTES};
    const std::vector<std::uint8_t>& bytes = *stream.bytes;
    const std::size_t sectionEnd = inPalette ? std::min<std::size_t>(PICTURE_HEADER_BYTES, bytes.size()) : bytes.size();
    const std::vector<int>& pattern = inPalette ? s.paletteChunks : s.pixelChunks;
    std::size_t& index = inPalette ? stream.paletteChunk : stream.pixelChunk;
    const int wanted = pattern[index++ % pattern.size()];
    std::size_t count = std::min<std::size_t>({static_cast<std::size_t>(std::max(wanted, 0)),
                                               static_cast<std::size_t>(requested),
                                               sectionEnd - std::min(stream.position, sectionEnd)});
    long reported = static_cast<long>(count);
    if (!inPalette && s.oversizeCount && !stream.oversizeSent) {
        reported = requested + 10;
        stream.oversizeSent = true;
    }

    Reply reply{StartReply(command, requested + REPLY_FR052_EXTRA, ECHO_LONG), {}};
    PutField(reply.bytes, 9, Number(reported, 4), 4, Align::RIGHT);
    std::copy_n(bytes.begin() + static_cast<long>(stream.position), count, reply.bytes.begin() + 13);
    stream.position += count;
    return reply;
}

// Scenario keys.

bool ParseInt(const std::string& word, int& value)
{
    try {
        std::size_t used = 0;
        value = std::stoi(word, &used);
        return used == word.size();
    } catch (...) {
        return false;
    }
}

// picture MODE WIDTH HEIGHT [SEED]
std::string PictureKey(Scenario& scenario, const std::vector<std::string>& words)
{
    PictureSettings& s = SettingsIn(scenario);
    int seed = 1;
    if (words.size() < 3 || words.size() > 4 || !ParseInt(words[0], s.mode) || !ParseInt(words[1], s.width)
        || !ParseInt(words[2], s.height) || (words.size() == 4 && !ParseInt(words[3], seed)))
        return "expected: picture MODE WIDTH HEIGHT [SEED]";
    if (s.mode < 0 || s.mode > 9)
        return "the mode is one digit";
    if (s.width < -999 || s.width > 9999 || s.height < -999 || s.height > 9999)
        return "width and height must fit four characters";
    s.seed = static_cast<unsigned>(seed);
    return {};
}

// picture-not-ready COUNT | never
std::string NotReadyKey(Scenario& scenario, const std::vector<std::string>& words)
{
    PictureSettings& s = SettingsIn(scenario);
    if (words.size() == 1 && words[0] == "never") {
        s.neverReady = true;
        return {};
    }
    if (words.size() != 1 || !ParseInt(words[0], s.notReady) || s.notReady < 0)
        return "expected: picture-not-ready COUNT, or never";
    return {};
}

std::string ChunkPattern(const std::vector<std::string>& words, std::vector<int>& pattern, int limit)
{
    pattern.clear();
    for (const std::string& w : words) {
        int n = 0;
        if (!ParseInt(w, n) || n < 0 || n > limit)
            return "chunk sizes are whole numbers from 0 to " + std::to_string(limit);
        pattern.push_back(n);
    }
    if (pattern.empty())
        return "expected at least one chunk size";
    return {};
}

// palette-chunks N... / pixel-chunks N...: the delivered counts, repeated.
std::string PaletteChunksKey(Scenario& scenario, const std::vector<std::string>& words)
{
    return ChunkPattern(words, SettingsIn(scenario).paletteChunks, PALETTE_CHUNK);
}
std::string PixelChunksKey(Scenario& scenario, const std::vector<std::string>& words)
{
    return ChunkPattern(words, SettingsIn(scenario).pixelChunks, PIXEL_CHUNK);
}

// picture-fault oversize-count | lone-ff | overrun | total N
std::string PictureFaultKey(Scenario& scenario, const std::vector<std::string>& words)
{
    PictureSettings& s = SettingsIn(scenario);
    if (words.size() == 1 && words[0] == "oversize-count")
        s.oversizeCount = true;
    else if (words.size() == 1 && words[0] == "lone-ff")
        s.loneFF = true;
    else if (words.size() == 1 && words[0] == "overrun")
        s.overrun = true;
    else if (words.size() == 2 && words[0] == "total" && ParseInt(words[1], s.totalOverride) && s.totalOverride >= 0)
        ;
    else
        return "expected: picture-fault oversize-count | lone-ff | overrun | total N";
    return {};
}

} // namespace

KV_SIM_COMMAND("0501", PictureInfo);
KV_SIM_COMMAND("051", PictureReady);
KV_SIM_COMMAND("052", PictureChunk);
KV_SIM_SCENARIO_KEY("picture", PictureKey);
KV_SIM_SCENARIO_KEY("picture-not-ready", NotReadyKey);
KV_SIM_SCENARIO_KEY("palette-chunks", PaletteChunksKey);
KV_SIM_SCENARIO_KEY("pixel-chunks", PixelChunksKey);
KV_SIM_SCENARIO_KEY("picture-fault", PictureFaultKey);

} // namespace sim
