// Commands of the voice module  %2!d! stays as written
'#L // language %1!d!
'#C // a command line outside the group loop: %4
'#G>%0
'#G+// group %2!d! holds %3!d! command(s)
'#C>%0
'#C+%0
'#C //   %5!d!: %4
'#C^%0
'#G // end of group %2!d!
'#G^%0
'#X// other letter %2!d! stays as written
'#G // after the loop %2!d!
// end
