#pragma once
// How many threads can run at once for this process: the CPUs of its affinity mask (taskset,
// a container's cpuset), further limited by the CPU quota of its control group (cgroup v2
// cpu.max, or v1 cpu.cfs_quota_us over cpu.cfs_period_us, of its own group and every parent),
// rounded up. Not the machine's CPU count (std::thread::hardware_concurrency and
// QThread::idealThreadCount give that): threads beyond what may run only wait for one another.

#include <string>

namespace MeshCore {

// ≥ 1. Read once per call (a few small files under /proc and /sys); callers keep the figure.
int usableCpuCount();

// The CPUs a quota of `quota` µs per `period` µs grants, rounded up; 0 when it sets no limit
// (not a positive number, or "max"). Exposed for the tests of the file formats.
int cpusOfQuota(const std::string& quota, const std::string& period);

// The limit in CPUs of the cgroup v2 hierarchy rooted at `cgroupRoot` for the group `group`
// ("/a/b", as in /proc/self/cgroup), the smallest over the group and its parents; 0: no limit.
int cgroupV2Limit(const std::string& cgroupRoot, const std::string& group);

} // namespace MeshCore
