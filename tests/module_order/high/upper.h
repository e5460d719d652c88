#pragma once
// A higher module may use the one below it.
#include "low/lower.h"
