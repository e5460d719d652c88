#pragma once
// A lower module reaching up: the check must refuse this line.
#include "high/upper.h"
