#include "driver/file_pass.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

#include "io/data_file.h"
#include "io/labelled_region.h"
#include "io/load_plot.h"
#include "io/messages.h"
#include "platform/cores.h"

namespace {

bool names_file(int i, char** argv, const std::vector<bool>& consumed)
{
    return !consumed[i] && argv[i][0] != '-';
}

// Announces a file's loading and makes the plot it loads into.
plot* start_plot(const char* name)
{
    io_print("Will now load file %s\n", name);
    plot* loaded = plot_create();
    if (loaded == nullptr) {
        io_print_error("Memory allocation error, can not continue\n");
        io_end_program();
    }
    return loaded;
}

// Whether memory may be reserved ahead of need (a large file's region, room
// for the heap to grow into): not under a limit of memory, nor where the
// system counts every mapping as memory taken, where the reserve would count
// against it.
bool reserves_allowed = false;

// The room a region gives the blocks of a file of this size: up to some four
// bytes of points and flags for each byte of it.
std::size_t region_bound(off_t size)
{
    return 4 * std::size_t(size);
}

// The room a region gives an opened file's blocks; none for a file read
// through a copy, whose size nothing tells beforehand.
std::size_t region_bound(const data_file& opened)
{
    struct stat status {};
    if (!reserves_allowed || opened.copied || fstat(fileno(opened.stream), &status) != 0 ||
        !S_ISREG(status.st_mode))
        return 0;
    return region_bound(status.st_size);
}

// Maps the room of every large file's region before the threads start
// (measured on eight 1 MB files on a busy machine: 1 ms of 21).
void reserve_regions(const std::vector<const char*>& names)
{
    if (!reserves_allowed)
        return;
    std::size_t large_room = 0, small_room = 0;
    for (const char* name : names) {
        struct stat status {};
        if (stat(name, &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const std::size_t bound = region_bound(status.st_size);
        (labelled_region_in_large_pages(bound) ? large_room : small_room) += labelled_region_room(bound);
    }
    labelled_region_reserve(large_room, small_room);
}

// The region of one file's loading, closed however the loading ends.
struct region_scope {
    explicit region_scope(std::size_t bound) { labelled_region_open(bound); }
    ~region_scope() { labelled_region_close(); }
    region_scope(const region_scope&) = delete;
    region_scope& operator=(const region_scope&) = delete;
};

// Loads an opened file into its plot and closes it; whether it loaded.
bool load_opened(const char* name, data_file* opened, plot* loaded)
{
    int result;
    {
        const region_scope region(region_bound(*opened));
        result = io_load_plot(name, opened->stream, loaded);
    }
    io_close_data_file(opened);
    return result != -1;
}

// Opens and loads one file, appending its plot; returns 1 when it loaded.
int load_alone(const char* name, plot_list* list)
{
    data_file opened{};
    if (io_open_data_file(name, &opened) == -1)
        return 0;
    plot* loaded = start_plot(name);
    if (!load_opened(name, &opened, loaded)) {
        plot_discard(loaded);
        return 0;
    }
    plot_list_append(list, loaded);
    return 1;
}

int load_one_by_one(const std::vector<const char*>& names, plot_list* list)
{
    int loaded_count = 0;
    for (const char* name : names)
        loaded_count += load_alone(name, list);
    return loaded_count;
}

// One file of a side-by-side load.
struct file_job {
    const char* name;
    data_file opened;
    bool was_opened;
    message_log log;  // everything opening and loading it wrote
    plot* loaded;     // null when it did not load
    bool done;
    // Its opening or loading ran out of memory, or ended the program: it and
    // every file after it load again, one by one.
    bool must_load_alone;
};

// The jobs and who has taken which. The main thread opens the files in
// argument order and hands them on; the loading threads take them in that
// order; the main thread writes out their messages and appends their plots
// in that order again.
struct job_queue {
    std::vector<file_job> jobs;
    std::size_t opened = 0;   // jobs the main thread has opened
    std::size_t taken = 0;    // jobs a loading thread has taken
    std::size_t written = 0;  // jobs whose messages are written out
    bool stopping = false;    // the loading threads take no more jobs
    int loaded_count = 0;     // plots appended
    std::mutex lock;
    // Each wakes only whom it concerns: a job opened wakes one loading
    // thread, a job done wakes the main thread. Measured on 32,768 small
    // files, waking every thread at each took 4.8 s, this 1.7 s.
    std::condition_variable job_opened;
    std::condition_variable job_done;
};

// Loading beside other files may run out of memory where loading alone would
// not, so a file never ends the program here: running out of memory, for a
// block or for a message, or any other end, marks the job to load again alone.
void run_job(file_job& job)
{
    if (!job.was_opened)
        return;
    io_keep_messages(&job.log);
    try {
        // The plot is the job's as soon as it exists, so that whatever a
        // loading stopped half-way holds can be let go.
        job.loaded = start_plot(job.name);
        if (!load_opened(job.name, &job.opened, job.loaded)) {
            plot_discard(job.loaded);
            job.loaded = nullptr;
        }
    } catch (const loading_ended&) {
        job.must_load_alone = true;
    } catch (const std::bad_alloc&) {
        job.must_load_alone = true;
    }
    io_keep_messages(nullptr);
}

// A loading thread.
void take_jobs(job_queue& queue)
{
    for (;;) {
        std::unique_lock<std::mutex> held(queue.lock);
        queue.job_opened.wait(held, [&] {
            return queue.taken < queue.opened || queue.taken == queue.jobs.size() || queue.stopping;
        });
        if (queue.taken == queue.jobs.size() || queue.stopping)
            return;
        file_job& job = queue.jobs[queue.taken++];
        // With the last job taken, the other threads have nothing left to wait for.
        if (queue.taken == queue.jobs.size())
            queue.job_opened.notify_all();
        held.unlock();
        run_job(job);
        held.lock();
        job.done = true;
        queue.job_done.notify_one();
    }
}

void* run_thread(void* queue)
{
    take_jobs(*static_cast<job_queue*>(queue));
    return nullptr;
}

// The loading threads' stacks, each above a guard page, in one mapping made
// before the first thread starts: a mapping made while threads load holds up
// their first touches of their pages. It is unmapped when the threads end,
// rather than kept by the C library for later threads: once side by side
// ends, the files that load one by one after it have all the address space
// one by one gives them.
struct thread_stacks {
    char* mapping;
    std::size_t count;  // stacks in the mapping
};

constexpr std::size_t stack_size = std::size_t{512} << 10;

// The largest buffer a data file is read through (io_open_data_file).
constexpr std::size_t largest_file_buffer = std::size_t{64} << 10;

std::size_t stack_step()
{
    return std::size_t(sysconf(_SC_PAGESIZE)) + stack_size;
}

bool map_stacks(std::size_t count, thread_stacks* stacks)
{
    void* mapping = mmap(nullptr, count * stack_step(), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    stacks->mapping = static_cast<char*>(mapping);
    stacks->count = count;
    const std::size_t guard = stack_step() - stack_size;
    for (std::size_t i = 0; i < count; ++i)
        if (mprotect(stacks->mapping + i * stack_step(), guard, PROT_NONE) != 0) {
            munmap(mapping, count * stack_step());
            return false;
        }
    return true;
}

// Starts the index-th loading thread on its stack.
bool start_thread(job_queue& queue, const thread_stacks& stacks, std::size_t index, pthread_t* started)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    char* stack = stacks.mapping + index * stack_step() + (stack_step() - stack_size);
    const bool running = pthread_attr_setstack(&attributes, stack, stack_size) == 0 &&
                         pthread_create(started, &attributes, run_thread, &queue) == 0;
    pthread_attr_destroy(&attributes);
    return running;
}

// Starts loading threads on the stacks until count run, or the system refuses one.
void start_threads(job_queue& queue, const thread_stacks& stacks, std::size_t count, std::vector<pthread_t>& threads)
{
    while (threads.size() < count) {
        pthread_t started;
        if (!start_thread(queue, stacks, threads.size(), &started))
            return;
        threads.push_back(started);
    }
}

void join_threads(std::vector<pthread_t>& threads, thread_stacks& stacks)
{
    for (const pthread_t thread : threads)
        pthread_join(thread, nullptr);
    threads.clear();
    if (stacks.mapping != nullptr)
        munmap(stacks.mapping, stacks.count * stack_step());
    stacks = thread_stacks{};
}

// Appends a loaded plot as one by one, except that running out of memory for
// the list marks the job to load alone instead of ending the program.
void append_plot(file_job& job, plot_list* list)
{
    message_log kept{};
    io_keep_messages(&kept);
    try {
        plot_list_append(list, job.loaded);
    } catch (const loading_ended&) {
        job.must_load_alone = true;
    }
    io_keep_messages(nullptr);
}

// Writes out the messages of the jobs before end in order, waiting for each
// to be done, and appends their plots. Returns false at a job that must load
// alone, which stays the next to write.
bool write_out(job_queue& queue, std::size_t end, plot_list* list)
{
    for (; queue.written < end; ++queue.written) {
        file_job& job = queue.jobs[queue.written];
        {
            std::unique_lock<std::mutex> held(queue.lock);
            queue.job_done.wait(held, [&] { return job.done; });
        }
        if (job.loaded != nullptr && !job.must_load_alone)
            append_plot(job, list);
        if (job.must_load_alone)
            return false;
        io_write_messages(job.log);
        job.log = message_log{};
        if (job.loaded != nullptr)
            ++queue.loaded_count;
    }
    return true;
}

// Ends the loading threads once they finish what they hold.
void stop_threads(job_queue& queue, std::vector<pthread_t>& threads, thread_stacks& stacks)
{
    {
        const std::lock_guard<std::mutex> held(queue.lock);
        queue.stopping = true;
        queue.job_opened.notify_all();
    }
    join_threads(threads, stacks);
}

// Ends loading side by side, the threads stopped, at the next job to write,
// which must load alone. Everything loaded or opened is let go, the plots
// already in the list too: files loaded beside each
// other leave holes between the plots that stay, which one by one would not.
// The files whose messages are written load again, silently, and from the
// job on the files load one by one; the run then ends for lack of memory
// only where one by one ends it.
void load_again_alone(job_queue& queue, plot_list* list)
{
    for (std::int16_t i = 0; i < plot_list_count(*list); ++i)
        plot_discard((*list)[i]);
    std::free(*list);
    plot_list_create(list);
    for (std::size_t i = queue.written; i < queue.jobs.size(); ++i) {
        file_job& job = queue.jobs[i];
        plot_discard(job.loaded);
        job.loaded = nullptr;
        io_close_data_file(&job.opened);
        job.log = message_log{};
    }
    message_log dropped{};
    dropped.dropped = true;
    io_keep_messages(&dropped);
    queue.loaded_count = 0;
    try {
        for (std::size_t i = 0; i < queue.written; ++i)
            queue.loaded_count += load_alone(queue.jobs[i].name, list);
    } catch (const loading_ended&) {
        // One by one these files fitted, and they fit again in the same
        // memory; should one not, the run ends as for lack of memory.
        io_keep_messages(nullptr);
        io_end_program();
    }
    io_keep_messages(nullptr);
    for (std::size_t i = queue.written; i < queue.jobs.size(); ++i)
        queue.loaded_count += load_alone(queue.jobs[i].name, list);
}

// The smaller of the limits on address space and on data, or RLIM_INFINITY.
rlim_t memory_limit()
{
    rlim_t smallest = RLIM_INFINITY;
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur < smallest)
            smallest = limit.rlim_cur;
    }
    return smallest;
}

// Whether the system accounts every writable mapping as memory taken
// (overcommit_memory 2), a region's reserve too, so that a reserve could
// leave too little for the heap.
bool strict_overcommit()
{
    char mode = '0';
    const int fd = open("/proc/sys/vm/overcommit_memory", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t got = read(fd, &mode, 1);
    close(fd);
    return got == 1 && mode == '2';
}

// The address space the process holds, in bytes; 0 when not known. Read
// without the C library's streams, whose buffers would come from the heap
// and leave it parted otherwise than one by one does.
unsigned long long address_space_used()
{
    char text[64] = {};
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0)
        return 0;
    return std::strtoull(text, nullptr, 10) * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

// Whether the file begins with gzip's magic number. Read without the C
// library's streams, as above.
bool is_packed(const char* name)
{
    unsigned char magic[2] = {};
    const int fd = open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    const ssize_t got = read(fd, magic, sizeof magic);
    close(fd);
    return got == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

// The address space loading every file at once needs, beside what the
// process holds already: a file's arrays take up to some four bytes for each
// byte of it, and each thread its stack and the buffers of the files opened
// ahead. None is known (the largest number) for a stream, whose size nothing
// tells, or a gzip file, whose text may be any number of times its size.
unsigned long long address_space_needed(const std::vector<const char*>& names, std::size_t thread_count)
{
    unsigned long long needed = address_space_used();
    for (const char* name : names) {
        struct stat status {};
        if (stat(name, &status) != 0 || S_ISDIR(status.st_mode))
            continue;
        if (!S_ISREG(status.st_mode) || is_packed(name))
            return ULLONG_MAX;
        needed += 4 * static_cast<unsigned long long>(status.st_size);
    }
    return needed + thread_count * (stack_size + 3 * largest_file_buffer) + (std::size_t{1} << 20);
}

// Whether opening the name reaches a file on disk, rather than a stream that
// may block or be read by opening it (a pipe, a named pipe, a terminal).
bool names_disk_file(const char* name)
{
    struct stat status {};
    return stat(name, &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

// Opens a job's file. A file that could not be opened for lack of memory
// loads alone, as the files loaded beside it may hold what it lacked.
void open_job(file_job& job)
{
    job.log = message_log{};
    io_keep_messages(&job.log);
    try {
        job.was_opened = io_open_data_file(job.name, &job.opened) != -1;
        job.must_load_alone = !job.was_opened && errno == ENOMEM;
    } catch (const std::bad_alloc&) {
        io_close_data_file(&job.opened);
        job.was_opened = false;
        job.must_load_alone = true;
    }
    io_keep_messages(nullptr);
}

// Loads the files side by side; the files from the first that cannot load
// beside others on (or from a stream or a gzip file on) load one by one.
int load_side_by_side(const std::vector<const char*>& names, std::size_t thread_count, plot_list* list)
{
    job_queue queue;
    std::vector<pthread_t> threads;
    thread_stacks stacks{};
    // Without the memory to start, the files load one by one; with fewer
    // threads than asked for (the system may refuse more), on those there are.
    try {
        queue.jobs.resize(names.size());
        threads.reserve(thread_count);
    } catch (const std::bad_alloc&) {
        return load_one_by_one(names, list);
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        queue.jobs[i].name = names[i];
    reserve_regions(names);
    pthread_t first;
    if (!map_stacks(thread_count, &stacks))
        return load_one_by_one(names, list);
    if (!start_thread(queue, stacks, 0, &first)) {
        join_threads(threads, stacks);
        return load_one_by_one(names, list);
    }
    threads.push_back(first);

    // The other threads start once a job is open for each: a thread that
    // finds its job open never waits for it, whereas one that the main thread
    // wakes may be put on the main thread's core and hold it up (measured on
    // eight 1 MB files: 0.6 ms of 13).
    const std::size_t first_jobs = std::min(names.size(), thread_count);
    for (std::size_t i = 0; i < names.size(); ++i) {
        file_job& job = queue.jobs[i];
        // A stream can be read only once, and a run that ends before it must
        // never touch it: it and the files after it load one by one, once
        // every file before it has loaded and said so.
        if (!names_disk_file(job.name))
            break;
        // Files open ahead of their loading, at most two for each thread (one
        // for each until they start): one by one a run holds a single file
        // open, and it must not run out of them here.
        const std::size_t open_ahead = 2 * threads.size();
        if (i >= first_jobs && i >= open_ahead && !write_out(queue, i - open_ahead + 1, list))
            break;
        open_job(job);
        // Out of file descriptors while earlier files still hold theirs: one
        // by one they would have been closed already.
        if (!job.was_opened && (errno == EMFILE || errno == ENFILE) && queue.written < i) {
            if (!write_out(queue, i, list))
                break;
            open_job(job);
        }
        if (job.must_load_alone)
            break;
        // A gzip file is read through a copy, as a stream is, and loads as
        // one: its unpacking reads through the C library's streams, which a
        // loading that runs out of memory must not leave by an exception.
        if (job.was_opened && job.opened.copied) {
            io_close_data_file(&job.opened);
            break;
        }
        {
            const std::lock_guard<std::mutex> held(queue.lock);
            queue.opened = i + 1;
            queue.job_opened.notify_one();
        }
        if (i + 1 == first_jobs)
            start_threads(queue, stacks, thread_count, threads);
    }
    // Opening ended before a job was open for each thread (at a stream, a
    // gzip file, or a file that must load alone): those opened load side by side.
    start_threads(queue, stacks, std::min(queue.opened, thread_count), threads);
    write_out(queue, queue.opened, list);
    stop_threads(queue, threads, stacks);
    if (queue.written < names.size() && queue.jobs[queue.written].must_load_alone) {
        load_again_alone(queue, list);
    } else {
        // From a stream or a gzip file on, the files were not touched yet.
        for (std::size_t i = queue.written; i < names.size(); ++i)
            queue.loaded_count += load_alone(names[i], list);
    }
    return queue.loaded_count;
}

}  // namespace

int file_argument_count(int argc, char** argv, const std::vector<bool>& consumed)
{
    int count = 0;
    for (int i = 1; i < argc; ++i)
        count += names_file(i, argv, consumed) ? 1 : 0;
    return count;
}

int load_files(int argc, char** argv, const std::vector<bool>& consumed, plot_list* list)
{
    std::vector<const char*> names;
    for (int i = 1; i < argc; ++i)
        if (names_file(i, argv, consumed))
            names.push_back(argv[i]);
    const rlim_t limit = memory_limit();
    reserves_allowed = limit == RLIM_INFINITY && !strict_overcommit();
    const std::size_t thread_count = std::min(usable_cores(), names.size());
    if (thread_count <= 1)
        return load_one_by_one(names, list);
    // Under a limit of address space or data, the files load side by side
    // only when it leaves room for all of them at once: close to the limit
    // they would run out of memory, load again one by one, and there find the
    // heap parted otherwise than one by one leaves it, so that memory could
    // run out a few traces sooner or later than one by one.
    if (limit != RLIM_INFINITY && address_space_needed(names, thread_count) > limit)
        return load_one_by_one(names, list);
    // The threads share the main heap: a heap of each would take 64 MiB of
    // address space (twice that while it is made), and its making and growth
    // by calls to the system hold up every thread's first touches of pages
    // (measured on eight 1 MB files on a busy machine: 3 ms of 21). Where it
    // may, the heap grows in steps large enough for every thread's first
    // needs at once (measured on eight 1 MB files: 1 ms of 16).
    mallopt(M_ARENA_MAX, 1);
    if (reserves_allowed)
        mallopt(M_TOP_PAD, 2 << 20);
    return load_side_by_side(names, thread_count, list);
}
