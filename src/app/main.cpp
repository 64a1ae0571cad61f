/*
 * Hands the command line to vope::Main and returns its status.
 */
#include "app/startup.h"

int main(int argc, char** argv) {
  return vope::Main(argc, argv);
}
