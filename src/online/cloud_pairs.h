#pragma once
// What the cloud save moves between the preference store and the service: the
// progress flags going up, and every pair coming down.
#include "online/vellix_key_value.h"

#include <string>
#include <utility>
#include <vector>

namespace novel {

using CloudPair = std::pair<std::string, std::string>;

struct CloudPairs {
    // The uploaded keys the store holds, in upload order, each read as an integer and
    // written in decimal. Absent keys are left out; no other key ever goes up.
    static std::vector<CloudPair> collectUpload();

    // Writes each pair into the store in order: an integer when the value reads as a
    // 32-bit one (white space around allowed), else the text. Returns the pairs written.
    static int applyDownload(const std::vector<Vellix_KeyValue>& pairs);
};

} // namespace novel
