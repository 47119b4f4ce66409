#include "untitled_numbers.h"

#include <cstddef>

using std::size_t;

int TUntitledNumbers::TakeUntitledNumber() {
  size_t i = 0;
  while (i < bits_.size() && bits_[i]) ++i;
  if (i == bits_.size()) bits_.resize(bits_.size() + 32, false);
  bits_[i] = true;
  return int(i) + 1;
}

void TUntitledNumbers::ReleaseUntitledNumber(int n) {
  if (n - 1 >= 0 && size_t(n - 1) < bits_.size()) bits_[size_t(n - 1)] = false;
}
