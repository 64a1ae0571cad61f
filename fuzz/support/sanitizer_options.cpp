// AddressSanitizer's options of every fuzz target, beneath those of
// ASAN_OPTIONS. A report keeps the whole stack of the fault; the stacks of
// where a block was allocated and freed are 8 frames deep instead of 30, as
// recording them at every allocation was a fifth of a target's time. Run the
// input again with ASAN_OPTIONS=malloc_context_size=30 to see them whole.
extern "C" const char* __asan_default_options() {
  return "malloc_context_size=8";
}
