#pragma once
// A private home for the settings files of one test: a fresh folder whose
// "roaming" and "local" subfolders stand in for the two application-data
// folders, and a message presenter that records every box.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/RecordingPresenter.h"

class TempDataFolders {
public:
    TempDataFolders()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-settings-XXXXXX").string();
        root = mkdtemp(pattern.data());
        roaming = root / "roaming";
        local = root / "local";
        std::filesystem::create_directories(roaming);
        std::filesystem::create_directories(local);
        setenv("XDG_CONFIG_HOME", roaming.c_str(), 1);
        setenv("XDG_DATA_HOME", local.c_str(), 1);
    }
    ~TempDataFolders()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path RoamingFile(const char* name) const { return roaming / "KV-150Comm" / name; }
    std::filesystem::path LocalFile(const char* name) const { return local / "KV-150Comm" / name; }

    std::filesystem::path root, roaming, local;
    kvtest::CMessageRecorder presenter;
};

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// UTF-16LE bytes of a text whose characters are all below U+10000.
inline std::string Utf16(const std::wstring& text, bool mark = true)
{
    std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return out;
}

// Names of the files left in a folder (temporary files included).
inline std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(e.path().filename().string());
    return names;
}
