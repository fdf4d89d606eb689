#include "meshcore/cpucount.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <thread>

namespace MeshCore {

namespace {

std::string firstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The smaller of two limits where 0 means none.
int tighter(int a, int b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return std::min(a, b);
}

// The group of this process in the hierarchy that has `controller` ("" for the unified v2
// hierarchy, whose line reads "0::/path"); empty when not found.
std::string ownGroup(const std::string& controller)
{
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (controller.empty()
                ? controllers.empty() && line.compare(0, first, "0") == 0
                : ("," + controllers + ",").find("," + controller + ",") != std::string::npos)
            return path;
    }
    return std::string();
}

// The parents of "/a/b": "/a/b", "/a", "" (the root).
template <typename Visit> void forGroupAndParents(std::string group, const Visit& visit)
{
    while (!group.empty() && group.back() == '/')
        group.pop_back();
    for (;;) {
        visit(group);
        if (group.empty())
            return;
        group.erase(group.rfind('/'));
    }
}

int cgroupV1Limit()
{
    const std::string group = ownGroup("cpu");
    if (group.empty())
        return 0;
    int limit = 0;
    forGroupAndParents(group, [&limit](const std::string& g) {
        const std::string dir = "/sys/fs/cgroup/cpu" + g;
        limit = tighter(limit, cpusOfQuota(firstLine(dir + "/cpu.cfs_quota_us"),
                                           firstLine(dir + "/cpu.cfs_period_us")));
    });
    return limit;
}

} // namespace

int cpusOfQuota(const std::string& quota, const std::string& period)
{
    char* end = nullptr;
    const long long q = std::strtoll(quota.c_str(), &end, 10);
    if (end == quota.c_str() || q <= 0)
        return 0; // "max", -1, empty: no limit
    const long long p = std::strtoll(period.c_str(), &end, 10);
    if (end == period.c_str() || p <= 0)
        return 0;
    return int(std::min<long long>((q + p - 1) / p, 1 << 20));
}

int cgroupV2Limit(const std::string& cgroupRoot, const std::string& group)
{
    int limit = 0;
    forGroupAndParents(group, [&](const std::string& g) {
        std::istringstream max(firstLine(cgroupRoot + g + "/cpu.max")); // "QUOTA PERIOD"
        std::string quota, period;
        max >> quota >> period;
        limit = tighter(limit, cpusOfQuota(quota, period));
    });
    return limit;
}

int usableCpuCount()
{
    cpu_set_t cpus;
    int count = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    if (count <= 0)
        count = int(std::thread::hardware_concurrency());
    const std::string unified = ownGroup("");
    const int quota =
        tighter(unified.empty() ? 0 : cgroupV2Limit("/sys/fs/cgroup", unified), cgroupV1Limit());
    return std::max(1, tighter(count, quota));
}

} // namespace MeshCore
