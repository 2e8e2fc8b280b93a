// Ex_InvokeAddress: calls a code address with a list of 32-bit stack
// arguments and restores the caller's stack afterwards, whatever the callee
// removes. Application handlers and slot functions are __stdcall and may
// declare fewer arguments than the framework passes (a handler of 4 arguments
// pops 16 bytes of the 40 it was given); a __cdecl callee pops nothing. Both
// come back correctly because the stack pointer is taken from the frame
// pointer, not from what the callee left.
//
//   uint32_t Ex_InvokeAddress(uintptr_t address, const uint32_t* args, uint32_t count)
//   (cdecl: [ebp+8] address, [ebp+12] args, [ebp+16] count)
#include "ex_object.h"

// The call-frame directives let a C++ exception thrown by the callee (a test's
// exit hook, for one) unwind through the trampoline.
asm(R"(
    .text
    .globl _Ex_InvokeAddress
    .def _Ex_InvokeAddress; .scl 2; .type 32; .endef
    .p2align 4
_Ex_InvokeAddress:
    .cfi_startproc
    pushl %ebp
    .cfi_def_cfa_offset 8
    .cfi_offset %ebp, -8
    movl  %esp, %ebp
    .cfi_def_cfa_register %ebp
    pushl %esi
    .cfi_offset %esi, -12
    pushl %edi
    .cfi_offset %edi, -16
    movl  16(%ebp), %ecx        # argument count
    movl  12(%ebp), %esi        # first argument word
    leal  0(,%ecx,4), %eax
    subl  %eax, %esp            # room for the arguments
    andl  $-16, %esp            # 16-byte aligned at the call, as gcc code expects
    movl  %esp, %edi
    cld
    rep movsl                   # first argument at the lowest address
    call  *8(%ebp)              # result in eax
    leal  -8(%ebp), %esp        # drop whatever the callee left on the stack
    popl  %edi
    .cfi_restore %edi
    popl  %esi
    .cfi_restore %esi
    popl  %ebp
    .cfi_restore %ebp
    .cfi_def_cfa %esp, 4
    ret
    .cfi_endproc
)");
