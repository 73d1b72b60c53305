# Writes a small stand-in bundle with the plug-in bundle's layout, for builds without the
# plug-in. Files are replaced only when their content changes, so the archive stays stable.
# Usage: cmake -DBUNDLE=<folder> -DSCRATCH=<folder> -P MakeStandInBundle.cmake

function(write_member relative content)
  set(scratch_file ${SCRATCH}/member.tmp)
  file(WRITE ${scratch_file} "${content}")
  get_filename_component(folder ${BUNDLE}/${relative} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${scratch_file} ${BUNDLE}/${relative} ONLY_IF_DIFFERENT)
endfunction()

string(REPEAT "stand-in module " 190 module)
string(REPEAT "{\"view\":{}}" 64 uidesc)
string(REPEAT "x" 512 snapshot)
write_member(Contents/x86_64-linux/Hallmere_2_NUVO.so "${module}")
write_member(Contents/Resources/editor.uidesc "${uidesc}")
write_member(Contents/Resources/moduleinfo.json "{\"Name\": \"Hallmere 2 NUVO\", \"Version\": \"1.0.0.0\"}\n")
write_member(Contents/Resources/Snapshots/0CC5AD9220625BE2849759941E4717E7_snapshot.png "${snapshot}")
write_member(Contents/Resources/Snapshots/0CC5AD9220625BE2849759941E4717E7_snapshot_2.0x.png "png")
