# The physics stress scene of bench/physics_bench.cpp, for Godot 3: a 200 x 200 arena with 200
# static walls, N bots moving along the axes with a sight cast and a way cast each per step, and
# 3N trigger shots that meet walls and bots but not each other. Same counts, sizes, speeds and
# layers; a cast is intersect_shape over the convex hull of the box at its start and its end.
#
#   godot3-server --path bench/peer --fixed-fps 50 -- bots=N [px=10] [warm=300] [timed=300]
#   godot3-server --path bench/peer --fixed-fps 50 -- empty
#
# prints "peer bots=N px=P cell=C us_per_step=... hits=... seen=... blocked=... triggers=..."
# (tallies per step; C is the broad phase's cell in pixels, physics/2d/cell_size, which an
# override.cfg beside project.godot sets) and quits; with "empty" it builds nothing and quits on
# its first frame. px is the pixels per world unit: Godot's broad-phase cell and its contact
# margins are in pixels, so the scale is part of how the peer is tuned. The margins are scaled
# with it, so that every scale simulates the same world.
extends Node2D

const DEFAULT_PX = 10.0  # the scene's own scale, at which Godot's contact margins stay as they are
const ARENA = 200.0
const CELL = 4.0
const CELLS = 50
const WALLS = 200
const WALL_SIZE = 2.0
const BOT_SIZE = 0.8
const BOT_SPEED = 1.5
const TURN_EVERY = 100
const ROAM = 90.0
const SIGHT_BOX = 0.33
const SIGHT_RANGE = 10.0
const SIGHT_SHARE = 0.9
const WAY_BOX = 0.5
const WAY_LENGTH = 0.5
const SHOTS_PER_BOT = 3
const SHOT_RADIUS = 0.1
const SHOT_SPEED = 7.0
const SHOT_RANGE = 7.5

const WALL_BIT = 1
const BOT_BIT = 2
const SHOT_BIT = 4

const AXES = [Vector2(1, 0), Vector2(0, 1), Vector2(-1, 0), Vector2(0, -1)]

var rng = RandomNumberGenerator.new()
var space
var bots = []
var headings = []
var phases = []
var shots = []
var shot_velocity = []
var shot_launch = []
var shot_bot = []
var hull = ConvexPolygonShape2D.new()
var query = Physics2DShapeQueryParameters.new()
var steps = 0
var warm = 300
var timed = 300
var started_at = 0
var empty = false
var hits = 0
var seen = 0
var blocked = 0
var triggers = 0
var px = DEFAULT_PX  # pixels per world unit


func _ready():
	var count = 100
	for arg in OS.get_cmdline_args():
		if arg == "empty":
			empty = true
		elif arg.begins_with("bots="):
			count = int(arg.substr(5))
		elif arg.begins_with("warm="):
			warm = int(arg.substr(5))
		elif arg.begins_with("timed="):
			timed = int(arg.substr(6))
		elif arg.begins_with("px="):
			px = float(arg.substr(3))
	if empty:
		return
	rng.seed = 20250305
	space = get_world_2d().direct_space_state
	scale_margins(get_world_2d().space)
	query.set_shape(hull)
	query.collision_layer = WALL_BIT | BOT_BIT | SHOT_BIT
	query.collide_with_areas = true
	query.collide_with_bodies = true
	build(count)


# Godot's contact margins are lengths in pixels: keep them the same lengths in world units.
func scale_margins(rid):
	var ratio = px / DEFAULT_PX
	for param in [Physics2DServer.SPACE_PARAM_CONTACT_RECYCLE_RADIUS,
			Physics2DServer.SPACE_PARAM_CONTACT_MAX_SEPARATION,
			Physics2DServer.SPACE_PARAM_BODY_MAX_ALLOWED_PENETRATION,
			Physics2DServer.SPACE_PARAM_BODY_LINEAR_VELOCITY_SLEEP_THRESHOLD]:
		var value = Physics2DServer.space_get_param(rid, param)
		Physics2DServer.space_set_param(rid, param, value * ratio)


func _process(_delta):
	if empty:
		get_tree().quit()


# A body or area with one shape, on its layers, meeting what the mask names.
func place(node, shape, layer, mask, at):
	node.collision_layer = layer
	node.collision_mask = mask
	node.position = at * px
	var cs = CollisionShape2D.new()
	cs.shape = shape
	node.add_child(cs)
	add_child(node)
	return node


func box_shape(side):
	var shape = RectangleShape2D.new()
	shape.extents = Vector2(side, side) * px / 2
	return shape


# A cell of a `cells` x `cells` grid that has not been drawn before.
func draw_cell(taken, cells):
	while true:
		var i = rng.randi_range(0, cells - 1)
		var j = rng.randi_range(0, cells - 1)
		if not taken.has(i * cells + j):
			taken[i * cells + j] = true
			return Vector2(i, j)


func build(count):
	var corner = -ARENA / 2
	var walled = {}
	var wall_shape = box_shape(WALL_SIZE)
	while walled.size() < WALLS:
		var cell = draw_cell(walled, CELLS)
		var at = Vector2(corner, corner) + CELL * (cell + Vector2(0.5, 0.5))
		place(StaticBody2D.new(), wall_shape, WALL_BIT, 0, at)

	var bot_shape = box_shape(BOT_SIZE)
	var shot_shape = CircleShape2D.new()
	shot_shape.radius = SHOT_RADIUS * px
	var slippery = PhysicsMaterial.new()
	slippery.friction = 0.0
	var corners = CELLS - 1
	var taken = {}
	while bots.size() < count:
		var at = Vector2(corner, corner) + CELL * (draw_cell(taken, corners) + Vector2(1, 1))
		var bot = RigidBody2D.new()
		bot.mode = RigidBody2D.MODE_CHARACTER
		bot.gravity_scale = 0.0
		bot.can_sleep = false
		bot.physics_material_override = slippery
		place(bot, bot_shape, BOT_BIT, WALL_BIT | BOT_BIT, at)
		phases.append(bots.size() % TURN_EVERY)
		headings.append(Vector2())
		bots.append(bot)
		for _k in range(SHOTS_PER_BOT):
			var dir = Vector2(1, 0).rotated(deg2rad(rng.randf_range(0.0, 360.0)))
			var start = at + dir * rng.randf_range(0.0, SHOT_RANGE)
			var shot = place(Area2D.new(), shot_shape, SHOT_BIT, WALL_BIT | BOT_BIT, start)
			shot.connect("body_entered", self, "_on_shot_touched")
			shots.append(shot)
			shot_velocity.append(dir * SHOT_SPEED)
			shot_launch.append(at)
			shot_bot.append(bots.size() - 1)


func _on_shot_touched(_body):
	triggers += 1


func pick_heading(at):
	var h = AXES[rng.randi_range(0, 3)]
	if at.x * h.x > ROAM or at.y * h.y > ROAM:
		h = -h
	return h


# Everything a square of side `side` meets on its way from `at` along `travel` (world units).
func cast(at, side, travel):
	var half = side / 2
	var a = at * px
	var b = (at + travel) * px
	var e = half * px
	hull.set_point_cloud(PoolVector2Array([
		a + Vector2(-e, -e), a + Vector2(e, -e), a + Vector2(e, e), a + Vector2(-e, e),
		b + Vector2(-e, -e), b + Vector2(e, -e), b + Vector2(e, e), b + Vector2(-e, e)]))
	query.set_shape(hull)
	var found = space.intersect_shape(query, 256)
	hits += found.size()
	return found


func _physics_process(delta):
	if empty:
		return
	if steps == warm:
		started_at = OS.get_ticks_usec()
		hits = 0
		seen = 0
		blocked = 0
		triggers = 0
	elif steps == warm + timed:
		var us = float(OS.get_ticks_usec() - started_at) / timed
		print(("peer bots=%d px=%s cell=%d us_per_step=%.2f hits=%.2f seen=%.2f blocked=%.2f"
				+ " triggers=%.2f") % [
			bots.size(), str(px), ProjectSettings.get_setting("physics/2d/cell_size"), us,
			float(hits) / timed, float(seen) / timed, float(blocked) / timed,
			float(triggers) / timed])
		get_tree().quit()
		return
	for i in range(bots.size()):
		var bot = bots[i]
		var at = bot.position / px
		if steps == 0 or steps % TURN_EVERY == phases[i]:
			headings[i] = pick_heading(at)
		bot.linear_velocity = headings[i] * BOT_SPEED * px

		# Sight towards the centre: the bots before the first wall.
		var d = at.length()
		var dir = Vector2()
		if d > 0.0:
			dir = -at / d
		var reach = min(SIGHT_RANGE, SIGHT_SHARE * d)
		var found = cast(at, SIGHT_BOX, dir * reach)
		var wall_at = INF
		for hit in found:
			var c = hit.collider
			if c is StaticBody2D:
				wall_at = min(wall_at, (c.position / px - at).dot(dir))
		for hit in found:
			var c = hit.collider
			if c is RigidBody2D and c != bot and (c.position / px - at).dot(dir) < wall_at:
				seen += 1

		# The way ahead: blocked by a wall?
		found = cast(at, WAY_BOX, headings[i] * WAY_LENGTH)
		for hit in found:
			if hit.collider is StaticBody2D:
				blocked += 1
				break

		for k in range(i * SHOTS_PER_BOT, (i + 1) * SHOTS_PER_BOT):
			var shot = shots[k]
			var p = shot.position / px
			if p.distance_to(shot_launch[k]) >= SHOT_RANGE:
				shot_launch[k] = at
				shot.position = at * px
				shot_velocity[k] = Vector2(1, 0).rotated(deg2rad(rng.randf_range(0.0, 360.0))) * SHOT_SPEED
			else:
				shot.position += shot_velocity[k] * delta * px
	steps += 1
