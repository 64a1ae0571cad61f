#include "support/kept_threads.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "support/libc.h"

// The sanitizer's own calls, which register the threads they start and join
// with it (the C library's names are theirs too, and here this file's).
extern "C" int __interceptor_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                            void* (*start)(void*), void* argument);
extern "C" int __interceptor_pthread_join(pthread_t thread, void** result);

namespace vope::fuzz {
namespace {

// A kept thread: it runs what it is given, one at a time, as a thread of its
// own would.
struct Kept {
  enum class State {
    kFree,     // waiting for something to run
    kRunning,  // (or about to)
    kEnded,    // what it ran ended, and is not joined yet
  };
  pthread_t handle{};
  State state = State::kFree;
  bool detached = false;
  void* (*start)(void*) = nullptr;
  void* argument = nullptr;
  void* result = nullptr;
  std::condition_variable changed;  // of its state
};

struct Threads {
  std::mutex lock;
  bool keep = false;
  std::vector<Kept*> kept;  // a kept thread lives until the process ends
};

Threads& TheThreads() {
  static Threads* const threads = new Threads;  // used until the very end
  return *threads;
}

// Whether the calling thread is a kept one.
thread_local bool on_kept_thread = false;

// A change of state is told with the lock let go, so that the thread woken
// does not wake only to wait for it.
void* RunKept(void* kept) {
  on_kept_thread = true;
  Kept& k = *static_cast<Kept*>(kept);
  std::unique_lock<std::mutex> hold(TheThreads().lock);
  for (;;) {
    k.changed.wait(hold, [&] { return k.state == Kept::State::kRunning; });
    hold.unlock();
    void* const result = k.start(k.argument);
    hold.lock();
    k.result = result;
    k.state = k.detached ? Kept::State::kFree : Kept::State::kEnded;
    hold.unlock();
    k.changed.notify_all();
    hold.lock();
  }
}

Kept* KeptOf(const Threads& t, pthread_t handle) {
  for (Kept* k : t.kept) {
    if (pthread_equal(k->handle, handle)) return k;
  }
  return nullptr;
}

Kept* FreeKept(const Threads& t) {
  for (Kept* k : t.kept) {
    if (k->state == Kept::State::kFree) return k;
  }
  return nullptr;
}

bool Detached(const pthread_attr_t* attributes) {
  int state = PTHREAD_CREATE_JOINABLE;
  if (attributes != nullptr) pthread_attr_getdetachstate(attributes, &state);
  return state == PTHREAD_CREATE_DETACHED;
}

}  // namespace

void KeepThreads() {
  Threads& t = TheThreads();
  std::lock_guard<std::mutex> hold(t.lock);
  t.keep = true;
}

}  // namespace vope::fuzz

using vope::fuzz::Kept;

extern "C" {

// A kept thread runs with the default attributes: of those asked for, only
// detachment is kept (the processor a thread of the program is asked to begin
// on changes none of its results).
int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
  auto& t = vope::fuzz::TheThreads();
  std::unique_lock<std::mutex> hold(t.lock);
  if (!t.keep) return __interceptor_pthread_create(thread, attributes, start, argument);
  Kept* k = vope::fuzz::FreeKept(t);
  const bool fresh = k == nullptr;
  if (fresh) k = new Kept;
  k->start = start;
  k->argument = argument;
  k->detached = vope::fuzz::Detached(attributes);
  k->state = Kept::State::kRunning;
  if (fresh) {
    // It waits for the lock held here before it runs.
    if (const int error =
            __interceptor_pthread_create(&k->handle, nullptr, vope::fuzz::RunKept, k)) {
      delete k;
      return error;
    }
    t.kept.push_back(k);
    *thread = k->handle;
    return 0;
  }
  *thread = k->handle;
  hold.unlock();
  k->changed.notify_all();
  return 0;
}

int pthread_join(pthread_t thread, void** result) {
  auto& t = vope::fuzz::TheThreads();
  std::unique_lock<std::mutex> hold(t.lock);
  Kept* k = vope::fuzz::KeptOf(t, thread);
  if (k == nullptr) {
    hold.unlock();
    return __interceptor_pthread_join(thread, result);
  }
  if (k->state == Kept::State::kFree || k->detached) return EINVAL;
  if (pthread_equal(thread, pthread_self())) return EDEADLK;
  k->changed.wait(hold, [&] { return k->state == Kept::State::kEnded; });
  if (result != nullptr) *result = k->result;
  k->state = Kept::State::kFree;
  return 0;
}

int pthread_detach(pthread_t thread) noexcept {
  auto& t = vope::fuzz::TheThreads();
  std::unique_lock<std::mutex> hold(t.lock);
  Kept* k = vope::fuzz::KeptOf(t, thread);
  if (k == nullptr) {
    hold.unlock();
    return LIBC(pthread_detach)(thread);
  }
  if (k->state == Kept::State::kFree || k->detached) return EINVAL;
  if (k->state == Kept::State::kEnded) {
    k->state = Kept::State::kFree;
  } else {
    k->detached = true;
  }
  return 0;
}

// A kept thread keeps the processors it runs on, for the same reason: the
// program's threads ask for all of theirs once they run.
int sched_setaffinity(pid_t pid, size_t size, const cpu_set_t* set) noexcept {
  if (pid == 0 && vope::fuzz::on_kept_thread) return 0;
  return LIBC(sched_setaffinity)(pid, size, set);
}

}  // extern "C"
