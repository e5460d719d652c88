// Writes a zip archive of stored (uncompressed) entries with a fixed timestamp, so the
// same entries always give the same archive. PNG data is compressed already.
#pragma once

#include <string>
#include <vector>

namespace novel::content {

class ZipWriter {
public:
    void add(std::string name, std::string data);
    // The whole archive: local entries, central directory, end record.
    std::string finish() const;

private:
    struct Entry {
        std::string name;
        std::string data;
    };
    std::vector<Entry> m_entries;
};

} // namespace novel::content
