# Shared by the layer set-up (Layers.cmake) and the build's include check (CheckLayer.cmake).

# Whether the folder `folder` ("data/", "app/ui/") lies in one of `allowed` ("app/" …).
function(arap_folder_allowed folder allowed out)
  set(ok FALSE)
  foreach(a ${allowed})
    string(FIND "${folder}" "${a}" at)
    if(at EQUAL 0)
      set(ok TRUE)
    endif()
  endforeach()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()
