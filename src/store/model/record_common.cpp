#include "store/model/record_common.h"

#include <chrono>

namespace tarnel::store {

Instant nowInstant() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool isVerdict(std::string_view text) {
    for (const char* v : kVerdicts)
        if (text == v) return true;
    return false;
}

}  // namespace tarnel::store
