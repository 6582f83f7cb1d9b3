/*
 * The malloc and free wrappers behind AllocationWatch (linked with
 * -Wl,--wrap=malloc,--wrap=free). A fixed table keeps the wrapper free of
 * allocations of its own.
 */
#include "allocations.h"

#include <cstdlib>

// Passes malloc and free on to the real functions and, between a watch's construction and
// destruction, records live blocks and can make one allocation fail. The wrappers and
// AllocationWatch meet only in the globals below, which a new watch resets. The watch object
// itself holds no state.
extern "C" void *__real_malloc(size_t size);
extern "C" void __real_free(void *block);

namespace {
const int kMaxTracked = 1 << 16;
bool watching = false;
int successes_left = -1;
bool failed = false;
const void *tracked[kMaxTracked];
int tracked_count = 0;

void forget(const void *block) {
  for (int i = 0; i < tracked_count; i++) {
    if (tracked[i] == block) {
      // The last entry fills the gap, so order is not kept: forgetting a in {a, b, c} leaves {c,
      // b}.
      tracked[i] = tracked[--tracked_count];
      return;
    }
  }
}
}  // namespace

extern "C" void *__wrap_malloc(size_t size) {
  if (!watching) return __real_malloc(size);
  if (successes_left == 0) {
    // Back to -1, so one call fails a single allocation: after fail_after(2) the third returns
    // null and the fourth goes through.
    successes_left = -1;
    failed = true;
    return nullptr;
  }
  if (successes_left > 0) successes_left--;
  void *block = __real_malloc(size);
  if (block && tracked_count < kMaxTracked) tracked[tracked_count++] = block;
  return block;
}

extern "C" void __wrap_free(void *block) {
  if (watching && block) forget(block);
  __real_free(block);
}

AllocationWatch::AllocationWatch() {
  watching = true;
  successes_left = -1;
  failed = false;
  tracked_count = 0;
}

AllocationWatch::~AllocationWatch() { watching = false; }

void AllocationWatch::fail_after(int successes) {
  successes_left = successes;
  failed = false;
}

bool AllocationWatch::failure_happened() const { return failed; }

size_t AllocationWatch::live_blocks() const { return static_cast<size_t>(tracked_count); }

bool AllocationWatch::is_live(const void *block) const {
  for (int i = 0; i < tracked_count; i++)
    if (tracked[i] == block) return true;
  return false;
}
