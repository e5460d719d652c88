#pragma once
// PgCluster: a throwaway PostgreSQL server on a free loopback port for the tests of this
// program, started on first use and stopped when the program ends. initdb runs once per
// machine into a cached template that each program copies, so a test pays only for the
// start. Runs the server binaries as the "postgres" user when the tests run as root.
#include <string>

namespace novel::server::testing {

class PgCluster {
public:
    // The process-wide cluster; check ok() before use.
    static PgCluster& shared();

    bool ok() const { return m_ok; }
    // Why the cluster is not available, for GTEST_SKIP.
    const std::string& problem() const { return m_problem; }
    // A new, empty database; returns its "postgresql://" address, or "" on failure
    // (with problem() set).
    std::string freshDatabase();

    void stop();
    ~PgCluster();

private:
    PgCluster();
    bool startOnce();

    bool m_ok = false;
    std::string m_problem;
    std::string m_folder;
    int m_port = 0;
    int m_databases = 0;
};

} // namespace novel::server::testing
