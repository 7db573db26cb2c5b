// The process-wide local-time record; the platform's clock refreshes it.
#include "renderer/local_time.h"

LocalTime LocalTimeRecord{};
