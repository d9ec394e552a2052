// Linked into the static tool with --wrap=_dl_relocate_static_pie, so that the C library's start-up
// calls this first and it calls the relocation itself.
//
// A static position-independent program relocates itself at every start: thousands of pointers
// in its writable segment (vtables, the libraries' tables of functions) are written, and every
// page of that segment is first read from the program file and then copied on its first write.
// Taken one fault at a time that is some thirty-five faults, a third of what a short run takes in
// all; asking the kernel for the whole range in one request maps the same pages for a fraction of
// the time. The code is left to fault in as it runs: mapping all of it up front paid only while
// the program file sat in the page cache in large pieces, as a copy writes it; as the linker
// writes it or the disk gives it back it comes in single pages, and mapping each of them cost
// more than the faults it saved.
//
// This runs before the program is relocated and before thread-local storage exists: it reads
// nothing through a pointer that needs relocating (the ELF header is reached relative to the code),
// uses no stack protector (its guard lives in thread-local storage) and calls the kernel itself,
// since the C library's wrapper would set errno. A kernel without these requests (before Linux
// 5.14) answers EINVAL, and the pages fault in as they always did.

#include <elf.h>
#include <link.h>
#include <sys/syscall.h>

#include <cstdint>

extern "C" {
[[gnu::visibility("hidden")]] extern const ElfW(Ehdr) __ehdr_start;
void __real__dl_relocate_static_pie();
}

namespace {

constexpr long kPopulateRead = 22;  // MADV_POPULATE_READ
constexpr long kPopulateWrite = 23; // MADV_POPULATE_WRITE
constexpr uintptr_t kPage = 4096;   // the smallest page: rounding to it never spans a hole

[[gnu::always_inline]] inline void advise(uintptr_t begin, uintptr_t end, long advice)
{
    begin &= ~(kPage - 1);
    end = (end + kPage - 1) & ~(kPage - 1);
    if (end <= begin)
        return;
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "0"(long(SYS_madvise)), "D"(begin), "S"(end - begin), "d"(advice)
                 : "rcx", "r11", "memory");
    (void)result; // a failure only leaves the pages to fault in
}

} // namespace

extern "C" [[gnu::no_stack_protector]] void __wrap__dl_relocate_static_pie()
{
    const ElfW(Ehdr)* header = &__ehdr_start;
    const uintptr_t base = reinterpret_cast<uintptr_t>(header);
    const auto* segments = reinterpret_cast<const ElfW(Phdr)*>(base + header->e_phoff);
    for (unsigned i = 0; i < header->e_phnum; ++i)
    {
        const ElfW(Phdr)& segment = segments[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_W))
            // What the relocations write, and the zeroed data after it that start-up writes too.
            advise(base + segment.p_vaddr, base + segment.p_vaddr + segment.p_memsz, kPopulateWrite);
        else if (segment.p_type == PT_DYNAMIC)
        {
            // The relocations themselves, read once from the start of the program file.
            const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(base + segment.p_vaddr);
            uintptr_t table = 0;
            uintptr_t size = 0;
            for (; entry->d_tag != DT_NULL; ++entry)
                if (entry->d_tag == DT_RELA)
                    table = entry->d_un.d_ptr;
                else if (entry->d_tag == DT_RELASZ)
                    size = entry->d_un.d_val;
            if (table != 0)
                advise(base + table, base + table + size, kPopulateRead);
        }
    }
    __real__dl_relocate_static_pie();
}
