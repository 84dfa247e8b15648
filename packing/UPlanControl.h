#pragma once

#include <functional>
#include <stop_token>

// What a caller holds over a plan under way: a stop request, which the planners heed at
// their work-limit points (the plan then ends soon, and is not to be used), and a report
// of how far they are, from 0 to 1, called on the planning thread.
struct TPlanControl {
  std::stop_token Stop;
  std::function<void(double)> Progress;
  // The part of the searches a plan runs only while it is above its bound (the sheet
  // planners' beam search and column generation) that this plan may take: 1 all, 0 none. A plan made again and
  // again on parts of a job (mixing sheet sizes) searches less, so the job stays within
  // the time of one plan.
  double Search = 1;

  bool Stopped() const { return Stop.stop_requested(); }
  void Report(double done) const {
    if (Progress)
      Progress(done < 0 ? 0 : done > 1 ? 1 : done);
  }
  // The same stop, with the progress of a part of the work mapped onto [from, to].
  TPlanControl Part(double from, double to) const {
    TPlanControl part{Stop, {}, Search};
    if (Progress)
      part.Progress = [progress = Progress, from, to](double done) {
        progress(from + (to - from) * done);
      };
    return part;
  }
};
