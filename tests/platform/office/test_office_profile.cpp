// The office runs the macros of its profile as the user: it never starts on
// a profile folder that someone else made or may write to.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/office/OfficeConnection.h"
#include "tests/platform/system/OtherUsers.h"

TEST(OfficeProfile, NeverOnAFolderPlantedByAnotherUser)
{
    // With no home and no cache folder the profile goes to /tmp.
    const std::string mine = "/tmp/kv150comm-" + std::to_string(VICTIM_UID);
    struct Case {
        const char* what;
        std::string plant;
        const char* error;
    };
    const Case cases[] = {
        {"a prepared profile folder", "mkdir -m 0777 " + mine + " " + mine + "/office-0; touch " + mine + "/office-0.log",
         "belongs to another user"},
        {"a symbolic link to another user's folder", "mkdir -m 0777 /tmp/prepared; ln -s /tmp/prepared " + mine,
         "symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int status = RunAsVictimAfterPlant(c.plant, [&] {
            std::string error;
            if (office::COfficeHost::Instance().Acquire(&error) != nullptr)
                return 1;
            std::fprintf(stderr, "%s\n", error.c_str());
            if (error.find(c.error) == std::string::npos)
                return 2;
            // Nothing of ours went into the planted folder.
            struct stat st {};
            if (::lstat((mine + "/office-0.lock").c_str(), &st) == 0)
                return 3;
            return 0;
        });
        if (status == -1)
            GTEST_SKIP() << "needs root and mount namespaces";
        EXPECT_EQ(status, 0);
    }
}
