#pragma once
// MailOutbox: hands outgoing mail to a folder of .eml files (RFC 5322 messages), one
// file a message, for a mail transfer agent or a person to pick up. A file appears
// whole or not at all: it is written under a temporary name and renamed.
#include <filesystem>
#include <mutex>
#include <string>

namespace novel::server {

struct MailMessage {
    std::string from;
    std::string to;
    std::string subject;
    std::string body; // plain UTF-8 text, lines separated by '\n'
};

struct MailDelivery {
    bool ok = false;
    std::string detail; // the file written, or what went wrong
};

class MailOutbox {
public:
    explicit MailOutbox(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    const std::filesystem::path& folder() const { return m_folder; }
    // Header fields with a line break are refused, so a stored address cannot add
    // headers of its own.
    MailDelivery deliver(const MailMessage& message);

private:
    std::filesystem::path m_folder;
    std::mutex m_mutex;
};

} // namespace novel::server
