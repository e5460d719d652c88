#include "online/email_pattern.h"

#include <gtest/gtest.h>

namespace {

TEST(EmailPattern, AcceptsAndRejects)
{
    struct Case {
        const char* email;
        bool valid;
    };
    const Case cases[] = {
        {"kim@example.com", true},
        {"kim.lee@mail.example.org", true},
        {"k@example.com", true},
        {"kim_lee-2@example.info", true},
        {"名前@example.com", true}, // word characters of any script
        {"Łucja.Nowak@example.pl", true},
        {"kim@192.168.0.1", true}, // four numbers 0..255
        {"kim@010.0.0.255", true}, // leading zeros allowed
        {"kim@256.1.1.1", false},
        {"kim@1.2.3", false},
        {"", false},
        {"kim", false},               // no at sign
        {"kim@a.com", false},         // label before the final dot has one character
        {"kim@example.abcde", false}, // final part of five letters
        {"kim@example.c", false},
        {"ü@example.com", false}, // a single letter must be ASCII
        {"kim@exa mple.com", false},
        {"kim@example.com\n", false}, // nothing may follow the address
        {"kim@@example.com", false},
        {"\xff\xfe@example.com", false}, // not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(novel::validateEmail(c.email), c.valid) << '"' << c.email << '"';
}

} // namespace
