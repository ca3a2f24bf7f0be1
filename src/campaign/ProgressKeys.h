#pragma once
// The key catalogue lives with the store now, where every layer can reach it.
#include "ml/store/ProgressKeys.h"
