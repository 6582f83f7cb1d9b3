/*
 * The progress line: "gradient-render: 37% of rows, 1.4 s", rewritten in
 * place after a carriage return and wiped with the terminal's erase-line
 * code.
 */
#include "progress.h"

#include <cstdio>

using Clock = std::chrono::steady_clock;

/* Quick renders show nothing; slow ones are not redrawn more often than a
 * person can read. */
static const Clock::duration first_after = std::chrono::milliseconds(500);
static const Clock::duration between = std::chrono::milliseconds(250);

void progress_start(PROGRESS_LINE *progress, bool enabled, const char *counted) {
  progress->enabled = enabled;
  progress->counted = counted;
  progress->shown = false;
  progress->start = Clock::now();
}

void progress_update(PROGRESS_LINE *progress, int64_t done, int64_t total) {
  if (!progress->enabled || total <= 0) return;
  Clock::time_point now = Clock::now();
  if (now - progress->start < first_after || (progress->shown && now - progress->last_shown < between)) return;
  double seconds = std::chrono::duration<double>(now - progress->start).count();
  fprintf(stderr, "\rgradient-render: %d%% of %s, %.1f s\033[K", static_cast<int>(100 * done / total),
          progress->counted, seconds);
  fflush(stderr);
  progress->shown = true;
  progress->last_shown = now;
}

void progress_end(PROGRESS_LINE *progress) {
  if (!progress->shown) return;
  fputs("\r\033[K", stderr);
  fflush(stderr);
  progress->shown = false;
}
