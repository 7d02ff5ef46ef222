#pragma once
// The store tests' temporary folder is the one shared by every test folder.
#include "support/temp_dir.h"

using tarnel::tests::TempDir;
