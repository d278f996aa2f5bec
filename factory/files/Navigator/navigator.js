// Helpers of the navigation page. Browsers that run scripts get the hover effect and the
// full-height layout; the page reads well without them.
function changeImageState(image, state) {
  if (!image || !image.style) return;
  image.style.opacity = state === 1 ? "0.6" : "1";
}

function setFullHeight(id) {
  var element = document.getElementById(id);
  if (!element) return;
  var height = window.innerHeight || document.documentElement.clientHeight;
  element.style.height = height + "px";
}
