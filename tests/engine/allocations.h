/*
 * Fault injection and leak accounting for the engine's allocations. The
 * test program is linked with malloc and free wrapped; while a scope below
 * is alive, the wrapper counts, tracks or fails allocations.
 */
#ifndef TESTS_ALLOCATIONS_H
#define TESTS_ALLOCATIONS_H

#include <cstddef>

/* Tracks the blocks allocated while it lives and not yet freed. */
class AllocationWatch {
 public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch &) = delete;
  AllocationWatch &operator=(const AllocationWatch &) = delete;

  /* The next allocations succeed until `successes` have been made; the one
   * after that fails. A negative number fails none. */
  void fail_after(int successes);
  bool failure_happened() const;
  size_t live_blocks() const;
  bool is_live(const void *block) const;
};

#endif
