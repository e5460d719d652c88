/*
 * Turns a message into mail text and stores it in the outbox folder. deliver refuses unsuitable
 * header fields before it touches the disk, builds the whole text in memory, then writes and
 * renames under the mutex. The failures it checks for come back as ok = false with a reason.
 */
#include "mail_outbox.h"

#include "private_files.h"
#include "secret_token.h"

#include <chrono>
#include <ctime>
#include <fstream>

namespace novel::server {

namespace {

bool isHeaderSafe(const std::string& text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

std::string rfc5322Date(std::time_t now)
{
    std::tm parts {};
    gmtime_r(&now, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &parts);
    return text;
}

std::string domainOf(const std::string& address)
{
    // The last '@' counts, and an address without one still yields a complete Message-ID, ending
    // in "@localhost".
    auto at = address.rfind('@');
    return at == std::string::npos ? "localhost" : address.substr(at + 1);
}

} // namespace

MailDelivery MailOutbox::deliver(const MailMessage& message)
{
    if (!isHeaderSafe(message.from) || !isHeaderSafe(message.to) || !isHeaderSafe(message.subject))
        return {false, "mail header holds a control character"};

    std::time_t now = std::time(nullptr);
    std::string id = newSecretToken().substr(0, 24);
    std::string text;
    text += "From: " + message.from + "\r\n";
    text += "To: " + message.to + "\r\n";
    text += "Subject: " + message.subject + "\r\n";
    text += "Date: " + rfc5322Date(now) + "\r\n";
    text += "Message-ID: <" + id + "@" + domainOf(message.from) + ">\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: text/plain; charset=utf-8\r\n";
    text += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    // Mail lines end in CRLF, so "a\nb" is stored as "a\r\nb\r\n", the last line end being added
    // after the loop.
    for (char c : message.body) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    if (!message.body.empty() && message.body.back() != '\n')
        text += "\r\n";

    std::lock_guard lock(m_mutex);
    std::error_code error = makePrivateFolder(m_folder, true);
    if (error)
        return {false, "cannot create the outbox folder " + m_folder.string() + ": " + error.message()};
    // The random part keeps two mails of the same second apart.
    std::string name = std::to_string(static_cast<long long>(now)) + "-" + id;
    std::filesystem::path partial = m_folder / ("." + name + ".tmp");
    std::filesystem::path final = m_folder / (name + ".eml");
    std::filesystem::remove(partial, error);
    // A true result means the write failed; whatever was written is then removed so that leftovers
    // do not pile up.
    if (writePrivateFile(partial, text)) {
        std::filesystem::remove(partial, error);
        return {false, "cannot write " + partial.string()};
    }
    // Both names lie in one folder, so the rename stays on one file system and happens in one
    // step.
    std::filesystem::rename(partial, final, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return {false, "cannot move the mail into " + m_folder.string()};
    }
    return {true, final.string()};
}

} // namespace novel::server
