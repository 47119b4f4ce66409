#pragma once
// Pool of the numbers of untitled documents ("Untitled1.jal", ...): the
// lowest free number is taken, a released number is free again.

#include <vector>

class TUntitledNumbers {
public:
  // Lowest free number, from 1; the set grows 32 numbers at a time.
  int TakeUntitledNumber();
  // Frees n when it lies inside the set; anything else is ignored.
  void ReleaseUntitledNumber(int n);

private:
  std::vector<bool> bits_;  // bit n-1 set: number n in use
};
