#pragma once
// Opens a fresh store of either kind for a test: "sqlite" (a file in a temporary
// folder) or "postgresql" (a new database in the test cluster, skipped with the reason
// when no cluster can run here).
#include "pg_cluster.h"
#include "store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace novel::server::testing {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "novel-server-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The location of a new, empty store of `kind`, or "" after GTEST_SKIP.
inline std::string freshStoreLocation(const std::string& kind, const TempFolder& folder)
{
    if (kind == "sqlite")
        return "sqlite:" + (folder.path() / "accounts.db").string();
    PgCluster& cluster = PgCluster::shared();
    if (!cluster.ok())
        return "";
    return cluster.freshDatabase();
}

inline std::string storeKindName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

// The store at `location`, or the reason it could not open as the test's failure.
inline std::unique_ptr<Store> openedStore(std::string_view location, int connections)
{
    auto opened = openStore(location, connections);
    if (!opened)
        throw std::runtime_error(opened.error().describe());
    return std::move(opened).value();
}

} // namespace novel::server::testing

// Skips the running test when the PostgreSQL half cannot run on this machine.
#define NOVEL_SKIP_WITHOUT_STORE(location, kind)                                                                       \
    do {                                                                                                               \
        if ((location).empty())                                                                                        \
            GTEST_SKIP() << "PostgreSQL test cluster unavailable: " << PgCluster::shared().problem();                  \
    } while (0)
