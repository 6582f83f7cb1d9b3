/*
 * Numbered frames: each thread takes the next frame, draws it in bands and
 * writes it, so that the frames' drawing and compression share the cores.
 * With fewer frames than threads, each frame's bands take the spare ones.
 */
#include "frame_files.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "render_bands.h"

namespace {

struct FRAME_WORK {
  const SCENE_ANIMATION *animation;
  int32_t width, height;
  int32_t first, last; /* the frames to write */
  int threads_a_frame;
  const FRAME_NAMES *names;
  PROGRESS_LINE *progress;
  std::atomic<int64_t> next{0}; /* past the last frame as threads finish */
  std::mutex lock;              /* over what follows */
  int32_t done = 0;
  bool room_checked = false;
  std::string why, failed; /* the first failure: no frame is begun after it */
};

/* Draws and writes frame n; "" or why not. */
std::string write_frame(FRAME_WORK *work, int32_t n, const std::string &name) {
  GRADIENT_LIST list;
  if (scene_animation_list(work->animation, n / static_cast<double>(scene_animation_fps(work->animation)), &list) != 0)
    return "out of memory";
  const std::string why = render_in_bands(&list, work->width, work->height, work->threads_a_frame, name.c_str(),
                                          band_rows(work->width, work->height));
  gradient_list_clear(&list);
  return why;
}

/* Whether the disk can take the frames still to come, each about as large
 * as the first one written, name: "" or why not. Checked once, cheaply,
 * so that a long run does not fill the disk and fail hours later. */
std::string room_for(const std::string &name, int64_t frames_left) {
  struct stat file;
  struct statvfs disk;
  if (frames_left <= 0 || stat(name.c_str(), &file) != 0 || statvfs(name.c_str(), &disk) != 0) return "";
  const unsigned long long needed = static_cast<unsigned long long>(file.st_size) * frames_left;
  const unsigned long long free = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
  const auto megabytes = [](unsigned long long bytes) { return std::to_string((bytes + 999999) / 1000000) + " MB"; };
  if (needed > free)
    return "no room for the other " + std::to_string(frames_left) + " frames: about " + megabytes(needed) +
           " are needed, and the disk has " + megabytes(free) + " free";
  /* A file system that counts no inodes (f_files 0) has no such limit. */
  if (disk.f_files != 0 && static_cast<unsigned long long>(frames_left) > disk.f_favail)
    return "no room for the other " + std::to_string(frames_left) + " frames: the disk has room for " +
           std::to_string(disk.f_favail) + " more files";
  return "";
}

void write_frames(FRAME_WORK *work) {
  for (int64_t taken; (taken = work->next++) <= work->last;) {
    const auto n = static_cast<int32_t>(taken);
    {
      std::lock_guard<std::mutex> hold(work->lock);
      if (!work->why.empty()) return;
    }
    const std::string name = frame_name(*work->names, n);
    std::string why = write_frame(work, n, name);
    std::lock_guard<std::mutex> hold(work->lock);
    const bool written = why.empty();
    if (written && !work->room_checked) {
      work->room_checked = true;
      why = room_for(name, static_cast<int64_t>(work->last) - work->first + 1 - (work->done + 1));
    }
    if (!why.empty() && work->why.empty()) {
      work->why = why;
      work->failed = written ? "" : name;
    }
    work->done++;
    if (work->progress && work->why.empty())
      progress_update(work->progress, work->done, static_cast<int64_t>(work->last) - work->first + 1);
  }
}

}  // namespace

std::string write_frame_files(const SCENE_ANIMATION *animation, int32_t width, int32_t height, int threads,
                              const FRAME_NAMES &names, int32_t first, int32_t last, PROGRESS_LINE *progress,
                              std::string *failed) {
  FRAME_WORK work;
  work.animation = animation;
  work.width = width;
  work.height = height;
  work.first = first;
  work.last = last;
  work.next = first;
  work.names = &names;
  work.progress = progress;
  const int drawers = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(threads, int64_t{last} - first + 1)));
  work.threads_a_frame = std::max(1, threads / drawers);
  std::vector<std::thread> others;
  for (int i = 1; i < drawers; i++) others.emplace_back(write_frames, &work);
  write_frames(&work);
  for (std::thread &t : others) t.join();
  *failed = work.failed;
  return work.why;
}
