/*
 * Turns scenario text into a Scenario, one line at a time: SplitWords breaks the line into words,
 * and CParser dispatches on the first word, first to keys registered through RegisterScenarioKey
 * and then to the built-in keys. Each built-in key fills its Scenario field after checking the
 * word count, width or code table. Parsing stops at the first bad line, and CParser records that
 * line and the message in the caller's ScenarioError. Plain keys may appear once each, while fault
 * and parameter lines must be unique per target and per code pair.
 */
#include "sim/Scenario.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

#include "common/CodeTables.h"
#include "sim/CInstrument.h"

namespace sim {
namespace {

// A function-local static, built on its first call, so a registration made during any other static
// initialisation finds the map ready.
std::map<std::string, ScenarioKeyHandler>& ExtensionKeys()
{
    static std::map<std::string, ScenarioKeyHandler> keys;
    return keys;
}

// Gives 0 to 15 for a hexadecimal digit of either case, and -1 for anything else.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A code given by its table text ("2CR-75*") or as the instrument sends it
// ("c*", or "c" for "c ").
template <std::size_t N>
std::string CodeOf(const std::string& word, std::string_view codes, const std::array<std::wstring_view, N>& texts,
                   int width)
{
    // The word is widened byte by byte before comparing with each table text. A match at index i
    // returns the i-th slice of WIDTH characters from CODES; for example, with width 2 and i = 3
    // that is codes.substr(6, 2).
    for (std::size_t i = 0; i < N; ++i)
        if (std::wstring(word.begin(), word.end()) == texts[i])
            return std::string(codes.substr(i * static_cast<std::size_t>(width), static_cast<std::size_t>(width)));
    // Otherwise the word is taken as a raw code. An empty word, or one longer than the width,
    // gives an empty string, which Code() reports as an error.
    if (word.empty() || static_cast<int>(word.size()) > width)
        return {};
    return word + std::string(static_cast<std::size_t>(width) - word.size(), ' ');
}

std::string RawCode(const std::string& word, int width)
{
    // With an empty table only the raw path remains, so "d" at width 2 becomes "d ".
    static constexpr std::array<std::wstring_view, 0> none{};
    return CodeOf(word, {}, none, width);
}

class CParser {
public:
    // Keeps references to both, so the scenario and the error must outlive the parser.
    CParser(Scenario& scenario, ScenarioError& error) : s_(scenario), error_(error) {}

    // W must not be empty. Extension keys are looked up before the built-in ones, so a registered
    // key with a built-in name takes its place, and its handler's non-empty text becomes the error
    // message.
    bool Line(int number, const std::vector<std::string>& w)
    {
        line_ = number;
        const std::string& key = w[0];
        const std::vector<std::string> args(w.begin() + 1, w.end());
        if (auto ext = ExtensionKeys().find(key); ext != ExtensionKeys().end()) {
            const std::string message = ext->second(s_, args);
            return message.empty() || Fail(key + ": " + message);
        }
        if (key == "fault")
            return FaultLine(args);
        if (key == "parameter")
            return ParameterLine(args);
        // The key is recorded before it is known, but an unknown key fails at the end anyway and
        // parsing stops there.
        if (!Once(key))
            return false;
        using namespace codes;
        if (key == "device")
            return Words(args, 1) && Text(args[0], 64, s_.device) && (!s_.device.empty() || Fail("device: empty name"));
        if (key == "filter")
            return Words(args, 1) && Code(CodeOf(args[0], FILTER_PAIRS, FILTER_TEXTS, 2), key, s_.filter);
        if (key == "band")
            return Words(args, 1) && Code(CodeOf(args[0], BAND_PAIRS, BAND_TEXTS, 2), key, s_.band);
        if (key == "magnification")
            return Words(args, 1)
                   && Code(CodeOf(args[0], MAGNIFICATION_LETTERS, MAGNIFICATION_TEXTS, 1), key, s_.magnification);
        if (key == "reference-circle")
            return Words(args, 1)
                   && Code(CodeOf(args[0], REFERENCE_CIRCLE_PAIRS, REFERENCE_CIRCLE_TEXTS, 2), key, s_.referenceCircle);
        if (key == "on-off")
            return Words(args, 1) && Code(CodeOf(args[0], ON_OFF_LETTERS, ON_OFF_TEXTS, 1), key, s_.onOff);
        if (key == "value-state")
            return Words(args, 1) && Code(RawCode(args[0], 1), key, s_.valueState);
        if (key == "condition-value")
            return Words(args, 2) && Unit(args[0], s_.conditionUnit) && Text(args[1], 7, s_.conditionValue);
        if (key == "number")
            return Words(args, 1) && Text(args[0], 4, s_.number);
        if (key == "item")
            return Words(args, 3) && Code(RawCode(args[0], 2), key, s_.item) && Unit(args[1], s_.itemUnit)
                   && Text(args[2], 7, s_.itemValue);
        if (key == "date")
            return Words(args, 1) && Text(args[0], 16, s_.date);
        if (key == "operator")
            return Words(args, 1) && Text(args[0], 16, s_.operatorName);
        if (key == "work-name")
            return Words(args, 1) && Text(args[0], 16, s_.workName);
        if (key == "stamp")
            return Words(args, 1) && Text(args[0], 9, s_.stamp);
        return Fail("unknown key \"" + key + "\"");
    }

private:
    // Always returns false, which lets callers write a check as "condition || Fail(...)".
    bool Fail(const std::string& message)
    {
        error_.line = line_;
        error_.message = message;
        return false;
    }

    // Remembers the first line of each key, so a repeat names the line where the key was first
    // given.
    bool Once(const std::string& key)
    {
        auto [it, fresh] = seen_.emplace(key, line_);
        return fresh || Fail(key + " is already given on line " + std::to_string(it->second));
    }

    bool Words(const std::vector<std::string>& args, std::size_t n)
    {
        return args.size() == n
               || Fail("expects " + std::to_string(n) + (n == 1 ? " value" : " values") + ", found "
                       + std::to_string(args.size()));
    }

    // The message takes its width from the field's current contents, and the defaults in Scenario
    // have the width of their codes: "a " gives 2 and "a" gives 1.
    bool Code(const std::string& code, const std::string& key, std::string& field)
    {
        if (code.empty())
            return Fail(key + ": neither a text of its table nor a code of " + std::to_string(field.size())
                        + (field.size() == 1 ? " character" : " characters"));
        field = code;
        return true;
    }

    // Stores the word's only character as the unit letter.
    bool Unit(const std::string& word, char& unit)
    {
        if (word.size() != 1)
            return Fail("unit: one letter expected (a to g), found \"" + word + "\"");
        unit = word[0];
        return true;
    }

    // Counts the width in bytes. A shorter text is stored as it stands, without padding.
    bool Text(const std::string& word, std::size_t width, std::string& field)
    {
        if (word.size() > width)
            return Fail("\"" + word + "\" is " + std::to_string(word.size()) + " characters long; the field holds "
                        + std::to_string(width));
        field = word;
        return true;
    }

    bool ParameterLine(const std::vector<std::string>& args)
    {
        if (!Words(args, 3))
            return false;
        // The code pair is padded to two characters, so "a" becomes "a ", which is how Parameter()
        // in SimCommands looks it up.
        const std::string pair = RawCode(args[0], 2);
        if (pair.empty())
            return Fail("parameter: a code pair of one or two characters expected, found \"" + args[0] + "\"");
        ParameterResult result;
        if (!Unit(args[1], result.unit) || !Text(args[2], 7, result.value))
            return false;
        // The uniqueness check comes after validation and uses the padded pair, so "a" and "a "
        // count as the same parameter.
        if (!Once("parameter " + pair))
            return false;
        s_.parameters[pair] = result;
        return true;
    }

    // The target is a command such as "FR04", optionally followed by ":ARG". The part after "FR"
    // must name a registered command, so "FR04:a0" checks "04".
    bool FaultLine(const std::vector<std::string>& args)
    {
        if (args.size() < 2)
            return Fail("fault: expects a command and a kind");
        const std::string& target = args[0];
        const auto colon = target.find(':');
        const std::string command = target.substr(0, colon);
        if (command.size() < 3 || command.compare(0, 2, "FR") != 0 || !IsRegisteredCommand(command.substr(2)))
            return Fail("fault: unknown command \"" + command + "\"");
        // An empty argument ("FR04:") or one longer than two characters ("FR04:abc", which gives 8
        // - 4 - 1 = 3) is rejected.
        if (colon != std::string::npos && (colon + 1 == target.size() || target.size() - colon - 1 > 2))
            return Fail("fault: the argument after ':' is one or two characters");
        Fault fault;
        fault.line = line_;
        const std::string& kind = args[1];
        if (kind == "error") {
            if (args.size() != 3 || args[2].size() != 1)
                return Fail("fault error: expects one error letter");
            fault.kind = Fault::ERROR_REPLY;
            fault.letter = args[2][0];
        } else if (kind == "wrong-echo") {
            fault.kind = Fault::WRONG_ECHO;
            if (args.size() > 3)
                return Fail("fault wrong-echo: expects at most a reply offset");
            if (args.size() == 3) {
                const std::string& o = args[2];
                // Only digits are allowed, at most three of them, so std::stoi cannot throw here.
                // Without an offset word, the Fault keeps its default offset of 4.
                if (o.empty() || o.size() > 3 || o.find_first_not_of("0123456789") != std::string::npos
                    || std::stoi(o) < 2 || std::stoi(o) > 255)
                    return Fail("fault wrong-echo: the offset is a number from 2 to 255");
                fault.offset = std::stoi(o);
            }
        } else if (kind == "silence" || kind == "hang-up") {
            if (args.size() != 2)
                return Fail("fault " + kind + ": expects nothing more");
            fault.kind = kind == "silence" ? Fault::SILENCE : Fault::HANG_UP;
        } else if (kind == "reply") {
            if (args.size() != 3)
                return Fail("fault reply: expects the reply bytes as one quoted text");
            fault.kind = Fault::RAW_REPLY;
            // The reply bytes usually come from a quoted text, where \xHH escapes can give any
            // byte.
            fault.bytes = args[2];
        } else {
            return Fail("fault: unknown kind \"" + kind + "\" (error, wrong-echo, silence, hang-up, reply)");
        }
        // Faults are keyed by the target text as written, so "FR03" and "FR03:x" are separate
        // entries.
        if (!Once("fault " + target))
            return false;
        s_.faults[target] = fault;
        return true;
    }

    Scenario& s_;
    ScenarioError& error_;
    int line_ = 0;
    // Maps each key, or a composite key such as "parameter a ", to the line where it first
    // appeared.
    std::map<std::string, int> seen_;
};

} // namespace

// A line of 0 leaves out the line part: "s.txt: cannot read the scenario file" rather than
// "s.txt:3: ...".
std::string ScenarioError::Describe(const std::string& fileName) const
{
    return fileName + ":" + (line > 0 ? std::to_string(line) + ":" : std::string()) + " " + message;
}

// Splits one line into words, starting from an emptied vector. A carriage return counts as a
// blank, so files with CRLF line ends split the same way.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& message)
{
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // A quoted word may be empty: "" pushes an empty word, which fails later checks such
            // as the device name.
            std::string word;
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    message = "a quoted text is not closed";
                    return false;
                }
                const char q = line[i++];
                if (q == '"')
                    break;
                if (q != '\\') {
                    word += q;
                    continue;
                }
                // A backslash at the very end of the line gives '\0', which is then reported as an
                // unknown escape.
                const char e = i < line.size() ? line[i++] : '\0';
                if (e == '"' || e == '\\') {
                    word += e;
                } else if (e == 't' || e == 'r' || e == 'n') {
                    word += e == 't' ? '\t' : e == 'r' ? '\r' : '\n';
                } else if (e == 'x' && i + 1 < line.size() && HexDigit(line[i]) >= 0 && HexDigit(line[i + 1]) >= 0) {
                    word += static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
                    i += 2;
                } else {
                    message = "unknown escape in a quoted text (use \\\" \\\\ \\t \\r \\n or \\xHH)";
                    return false;
                }
            }
            words.push_back(word);
        } else {
            // An unquoted word ends at a blank, '#' or a quote, so a"b c" gives the two words "a"
            // and "b c".
            const std::size_t end = line.find_first_of(" \t\r#\"", i);
            words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return true;
}

std::optional<Scenario> ParseScenario(const std::string& text, ScenarioError& error)
{
    Scenario scenario;
    CParser parser(scenario, error);
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> words;
    // Lines are numbered from 1. Blank lines and comment-only lines are skipped but still counted.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string message;
        if (!SplitWords(line, words, message)) {
            error = {number, message};
            return std::nullopt;
        }
        // Parser.Line fills the error itself, and the partly filled scenario is dropped.
        if (!words.empty() && !parser.Line(number, words))
            return std::nullopt;
    }
    return scenario;
}

std::optional<Scenario> LoadScenario(const std::string& fileName, ScenarioError& error)
{
    // Opened in binary mode so the bytes reach ParseScenario unchanged. Carriage returns are then
    // treated as blanks by SplitWords.
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        error = {0, "cannot read the scenario file"};
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseScenario(text.str(), error);
}

// Returns false and keeps the first handler if the key is already registered.
bool RegisterScenarioKey(const std::string& key, ScenarioKeyHandler handler)
{
    return ExtensionKeys().emplace(key, std::move(handler)).second;
}

} // namespace sim
