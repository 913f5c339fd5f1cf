/* Section layout of the module: code, read-only data, exports, resources,
   relocations, and nothing else. There is no runtime, so no import table,
   constructor list, TLS or writable data belongs here; an input section
   that would need one fails the link instead of slipping in. */
SECTIONS
{
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  .text __image_base__ + (__section_alignment__ < 0x1000 ? . : __section_alignment__) :
  {
    *(.text)
    *(SORT(.text$*))
    *(.text.*)
  }
  .rdata BLOCK(__section_alignment__) :
  {
    *(.rdata)
    *(SORT(.rdata$*))
  }
  .edata BLOCK(__section_alignment__) :
  {
    *(.edata)
  }
  .rsrc BLOCK(__section_alignment__) : SUBALIGN(4)
  {
    KEEP (*(.rsrc))
    KEEP (*(.rsrc$*))
  }
  .reloc BLOCK(__section_alignment__) :
  {
    *(.reloc)
  }
  .data BLOCK(__section_alignment__) :
  {
    *(.data) *(.data$*) *(.data.*) *(.bss) *(.bss$*) *(.bss.*) *(COMMON)
    *(.tls) *(.tls$*) *(.CRT$*) *(.ctors) *(.ctors.*) *(.dtors) *(.dtors.*)
  }
  ASSERT(SIZEOF(.data) == 0, "the module must hold no writable data, constructors or TLS")
  /DISCARD/ :
  {
    *(.idata) *(.idata$*)
    *(.drectve)
    *(.note.GNU-stack)
    *(.eh_frame*)
    *(.debug$S) *(.debug$T) *(.debug$F)
    *(.gnu.lto_*)
  }
}
