/*
 * One line on standard error saying how far a long render has gone, for a
 * person watching a terminal: it appears once the work has taken half a
 * second, changes a few times a second, and is wiped at the end.
 */
#ifndef TOOLS_PROGRESS_H
#define TOOLS_PROGRESS_H

#include <chrono>
#include <cstdint>

struct PROGRESS_LINE {
  bool enabled = false;         /* standard error is a terminal and no --quiet */
  bool shown = false;           /* a line is on the terminal now */
  const char *counted = "rows"; /* what the line counts: "rows", "frames" */
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point last_shown;
};

/* Starts timing; the line is shown only when enabled, and counts what
 * counted names ("37% of frames"). */
void progress_start(PROGRESS_LINE *progress, bool enabled, const char *counted = "rows");

/* done of total are drawn and written. */
void progress_update(PROGRESS_LINE *progress, int64_t done, int64_t total);

/* Wipes the line, if one was shown. */
void progress_end(PROGRESS_LINE *progress);

#endif
