#pragma once
// What the simulated instrument answers: its conditions, item, results,
// stamps and texts, and the faults it shows, read from a scenario file
// (the format is described in sim/README.md).
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// A fault the instrument shows for one command.
struct Fault {
    enum Kind { ERROR_REPLY, WRONG_ECHO, SILENCE, HANG_UP, RAW_REPLY };
    Kind kind = ERROR_REPLY;
    char letter = 'a';   // ERROR_REPLY: the error letter at offset 6
    int offset = 4;      // WRONG_ECHO: the reply offset that is changed
    std::string bytes;   // RAW_REPLY: the whole reply, sent as it stands
    int line = 0;        // where the scenario asked for it
};

// One evaluated parameter's result: its unit letter and value text.
struct ParameterResult {
    char unit = 'a';
    std::string value;
};

// Every field holds the bytes the instrument sends, before padding.
struct Scenario {
    std::string device = "UF006HBV";
    // FR00
    std::string filter = "a ";
    std::string band = "a ";
    std::string magnification = "a";
    std::string referenceCircle = "a ";
    std::string onOff = "a";
    std::string valueState = "a";
    // FR01
    char conditionUnit = 'a';
    std::string conditionValue;
    // FR02
    std::string number;
    // FR03
    std::string item = "a ";
    char itemUnit = 'a';
    std::string itemValue;
    // FR04, by the parameter's code pair; a parameter that is not listed
    // answers with error letter "d".
    std::map<std::string, ParameterResult> parameters;
    // FR07 and FR06
    std::string date;
    std::string operatorName;
    std::string workName;
    std::string stamp;
    // Faults by command ("FR03") or by command and argument ("FR04:a0").
    std::map<std::string, Fault> faults;
    // What extension keys store (see RegisterScenarioKey), by key.
    std::map<std::string, std::any> extensions;
};

// A scenario that cannot be used: the line (1-based, 0 for the file as a
// whole) and what is wrong with it.
struct ScenarioError {
    int line = 0;
    std::string message;
    // "FILE:LINE: MESSAGE"
    std::string Describe(const std::string& fileName) const;
};

// Reads a scenario from its text. On failure returns nothing and fills error.
std::optional<Scenario> ParseScenario(const std::string& text, ScenarioError& error);
std::optional<Scenario> LoadScenario(const std::string& fileName, ScenarioError& error);

// An extension key: given the scenario and the words after the key, stores
// what it means (usually in scenario.extensions[key]) and returns an empty
// text, or returns what is wrong with the words. The key is then accepted
// in scenario files.
using ScenarioKeyHandler = std::function<std::string(Scenario&, const std::vector<std::string>& words)>;
bool RegisterScenarioKey(const std::string& key, ScenarioKeyHandler handler);

// Splits one line into words: blanks separate, "double quotes" keep blanks
// and take the escapes \" \\ \t \r \n \xHH, '#' outside quotes starts a comment.
// Returns false with a message for an unterminated quote or a bad escape.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& message);

} // namespace sim
