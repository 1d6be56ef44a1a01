# Tests that stay native: they start processes (kill tests), lock files between processes, or
# check that network B reports from a thread of its own, which the browser build runs on the
# frame's thread. A gtest negative filter, patterns joined by ':'.
set(DUSTFRONT_WASM_SKIPPED_TESTS
  "ProfileStoreKillTest.*:ProfileLockTest.*:*ActionKillTest.*"
  ":AdEventQueue.EventsPostedFromAnotherThreadRunOnTheDrainingThread"
  ":WorkerThread.EventsFromTheWorkerArriveOnlyAtTheDrainOnTheFrameThread"
  ":MenuBuiltInAds.TheRewardFromNetworkBsThreadLandsOnTheFrame")
string(REPLACE ";" "" DUSTFRONT_WASM_SKIPPED_TESTS "${DUSTFRONT_WASM_SKIPPED_TESTS}")
